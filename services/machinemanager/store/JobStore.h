#pragma once

#include "machinemanager/jobs/Job.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MachineService::MachineManager {

class StoreBackup;

/// Where a store is, and who uses it.
struct StoreOptions
{
    /// "sqlite:/absolute/file" or "postgresql://USER:PASSWORD@HOST:PORT/DATABASE" (HOST may be the folder of a socket,
    /// percent-encoded).
    std::string address;
    /// Name of this daemon, the same after a restart and another one than those of the others at this store.
    std::string daemon = "machined";
    /// Empty: the system's clock.
    std::function<Time()> now;
    /// Lines for the log; empty: they are lost.
    /// Thread: any.
    std::function<void(const std::string&)> log;
};

/// One step of a job, as it is asked for.
struct JobChange
{
    JobEvent event;
    std::string actor = "system";
    std::string detail = {}; ///< one sentence for the history; becomes Job::detail
    /// Further fields, changed in the same transaction. Called under the store's transaction, maybe several times: it
    /// changes the job that it is given and nothing else.
    std::function<void(Job&)> edit = {};
};

/// The right to work on a job; ends with the fence.
struct JobClaim
{
    boost::uuids::uuid job = {};
    std::uint64_t fence = 0;
};

/// What the integrity check of a store found.
struct StoreReport
{
    bool isSound = true;
    std::vector<std::string> findings; ///< sentences
};

/// How a backup is restored.
struct RestoreOrder
{
    bool mayReplace = false; ///< what the store holds
    std::string actor = "system";
    std::string detail = "Restored from a backup."; ///< one sentence for the history of the jobs that are held
    std::string unchangedSince = {};                ///< JobStore::GetMark(); empty: whatever was changed meanwhile
};

/// All jobs and machines, on the disk.
///
/// What an operation returned is on the disk (SQLite: WAL, full synchronisation; PostgreSQL: committed). Every change
/// of a job goes by the table of transitions, counts its version up, and leaves a line in its history, in one
/// transaction.
///
/// Normal use of a daemon that works on jobs: ReleaseClaims(own name) at start; ClaimNext, then Change(claim, …) at
/// each step, which throws LostClaim when another daemon took over; Beat() once a second as long as it has claims.
///
/// Thread: any, several at a time; each thread has a connection of its own, made when it first needs one.
/// Errors: ManagerError. Storage: nothing was changed.
class JobStore
{
public:
    /// Opens it, makes it where there is none, and brings one of an earlier version up to date. A damaged SQLite store
    /// is set aside under another name, which the log tells, and a new one is begun.
    /// \throws ManagerError Storage, also
    /// for a store of a newer version and one that another process has locked (SQLite).
    explicit JobStore(StoreOptions i_options);
    ~JobStore();
    JobStore(const JobStore&) = delete;
    JobStore& operator=(const JobStore&) = delete;

    // Jobs.

    /// Takes a new job, or tells of the one that has this id already, whatever else is told.
    /// \param i_is_whole the platform file is kept already; otherwise the job is Incoming until Received.
    Job Add(const NewJob& i_job, bool i_is_whole);
    std::optional<Job> Find(const boost::uuids::uuid& i_id) const;
    std::optional<Job> FindByNumber(std::int64_t i_number) const;
    std::vector<Job> List(const JobFilter& i_filter) const;
    /// Of jobs that the filter lets through, without regard to its page.
    std::int64_t Count(const JobFilter& i_filter) const;
    std::map<JobState, std::int64_t> CountStates() const;
    /// How many wait for each machine itself, groups left out; machines for which none waits are left out.
    std::map<boost::uuids::uuid, std::int64_t> CountWaiting() const;
    /// Oldest first.
    std::vector<HistoryEntry> GetHistory(const boost::uuids::uuid& i_id) const;

    /// \throws ManagerError NotFound, Conflict: the job's phase does not know the event, or i_version is not the job's.
    Job Change(const boost::uuids::uuid& i_id, const JobChange& i_change,
               std::optional<std::uint64_t> i_version = std::nullopt);
    /// By the daemon that works on the job.
    /// \throws ManagerError LostClaim.
    Job Change(const JobClaim& i_claim, const JobChange& i_change);
    /// Changes fields without a change of phase (target, priority, position, copies, name).
    /// \param ip_event for the history.
    /// \throws ManagerError NotFound, Conflict for a job that is final or another version.
    Job Edit(const boost::uuids::uuid& i_id, const char* ip_event, const std::string& i_actor,
             const std::string& i_detail, const std::function<void(Job&)>& i_edit,
             std::optional<std::uint64_t> i_version = std::nullopt);
    /// How far the phase is; leaves no line in the history and keeps the version.
    void SetProgress(const JobClaim& i_claim, int i_percent, const std::string& i_stage);

    // Work.

    /// Claims the first waiting job for a machine: by priority, then position, then number; those for the machine
    /// itself and those for its model alike. \param i_refusal why a job cannot go to the machine now, empty when it
    /// can; called under the store's transaction, in which it may read the store and not change it. A machine file that
    /// another machine's Build made is dropped.
    std::optional<Job> ClaimNext(const boost::uuids::uuid& i_machine, const std::string& i_name,
                                 const std::string& i_model, const std::function<std::string(const Job&)>& i_refusal);
    /// What waiting jobs are for, each once; those whose next attempt is not due yet are left out.
    std::vector<JobTarget> GetWaitingTargets() const;
    /// Claims a job that some daemon worked on and that still has to be watched (NeedsClaim), when nobody has it.
    std::optional<Job> Adopt(const boost::uuids::uuid& i_id);
    /// Jobs that need a claim and have none.
    std::vector<Job> GetUnclaimed() const;
    /// Ends the claims of a daemon, with ClaimLost for each of its jobs.
    /// \return the jobs, as they are now.
    std::vector<Job> ReleaseClaims(const std::string& i_daemon);
    /// This daemon is alive.
    void Beat();
    /// All daemons that have claims, and how often they have beaten. Whose count stands still is gone: that needs no
    /// clock that agrees with others.
    std::vector<std::pair<std::string, std::uint64_t>> GetBeats() const;
    /// Jobs whose phase has a deadline, in any order.
    std::vector<TimedJob> GetTimed() const;
    /// When the next attempt is due; empty: none is put off. What became due since somebody looked is not left out: it
    /// would be waited for in vain.
    std::optional<Time> GetNextAttempt(Time i_looked_at) const;

    // Machines.

    std::vector<MachineEntry> GetMachines() const;
    std::optional<MachineEntry> FindMachine(const boost::uuids::uuid& i_id) const;
    /// A service offers it; what else is kept of it stays.
    void NoteMachine(const boost::uuids::uuid& i_id, const std::string& i_name, const std::string& i_model);
    /// \throws ManagerError NotFound.
    MachineEntry EditMachine(const boost::uuids::uuid& i_id, const std::string& i_actor, const std::string& i_detail,
                             const std::function<void(MachineEntry&)>& i_edit);

    // Housekeeping.

    /// Hashes of all files that a job needs.
    std::set<std::string> GetNeededFiles() const;
    /// Removes final jobs, with their history, that changed last before i_before; at most i_count.
    /// \return how many.
    int RemoveFinal(Time i_before, int i_count);
    /// \param i_is_whole everything; otherwise what is quick.
    StoreReport Check(bool i_is_whole) const;
    /// A copy of the whole store, of one moment, while it is in use.
    void Backup(const std::filesystem::path& i_file) const;
    /// Is another text whenever a job or what people told of a machine was changed.
    std::string GetMark() const;
    /// Puts what a backup holds in the place of all jobs and machines, in one transaction. What happened since the
    /// backup is not known: jobs that waited are held, those that were worked on are as after the loss of their claim.
    /// \throws ManagerError Conflict: there are jobs or machines with a history and the order does not say to replace
    /// them, or jobs are carried out now, or something was changed meanwhile.
    /// \return how many jobs are held because they waited.
    std::int64_t Restore(const StoreBackup& i_backup, const RestoreOrder& i_order);

    /// Told of every change: the job's id, or nil for a machine, and for anything at all after other daemons were out
    /// of hearing. On the thread that changed it, or on one of the store's for changes by other daemons; never under a
    /// lock. Ends when what is returned goes, which waits for a call that is on its way, except in the call itself.
    std::shared_ptr<void> Subscribe(std::function<void(const boost::uuids::uuid& i_job)> i_slot);
    Time Now() const;
    const std::string& GetDaemon() const;

private:
    struct Impl;
    const std::unique_ptr<Impl> _impl;
};

} // namespace MachineService::MachineManager
