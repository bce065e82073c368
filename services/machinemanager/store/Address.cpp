#include "machinemanager/store/Address.h"

#include "machinemanager/jobs/ManagerError.h"

#include "tavsdk/FileError.h"
#include "tavsdk/Path.h"
#include "tavsdk/Text.h"

#include <QByteArray>

#include <string_view>

namespace MachineService::MachineManager {

namespace {

constexpr std::string_view SqlitePrefix = "sqlite:";
constexpr std::string_view PostgresPrefix = "postgresql://";

/// The address itself is not told: it may hold a password.
[[noreturn]] void Refuse(const std::string& i_reason)
{
    throw ManagerError(ManagerError::Kind::BadInput,
                       "The address of the job store " + i_reason +
                           ". Write sqlite:/absolute/file, or postgresql://USER:PASSWORD@HOST:PORT/DATABASE.");
}

std::string Decode(std::string_view i_text)
{
    return QByteArray::fromPercentEncoding(QByteArray(i_text.data(), static_cast<int>(i_text.size()))).toStdString();
}

/// What stands before the mark, which goes with it; everything when there is none.
std::string_view Take(std::string_view& io_text, std::size_t i_mark)
{
    const auto taken = io_text.substr(0, i_mark);
    io_text.remove_prefix(i_mark == std::string_view::npos ? io_text.size() : i_mark + 1);
    return taken;
}

int ParsePort(std::string_view i_text)
{
    bool isNumber = false;
    const int port = QByteArray(i_text.data(), static_cast<int>(i_text.size())).toInt(&isNumber);
    if (!isNumber || port < 1 || port > 65535)
        Refuse("has a port that is no number from 1 to 65535");
    return port;
}

StoreAddress ParsePostgres(std::string_view i_rest)
{
    StoreAddress address;
    if (const auto at = i_rest.rfind('@'); at != std::string_view::npos) {
        auto user = Take(i_rest, at);
        address.user = Decode(Take(user, user.find(':')));
        address.password = Decode(user);
    }
    auto place = Take(i_rest, i_rest.find('/'));
    address.database = Decode(i_rest);
    const auto bracket = place.starts_with('[') ? place.find(']') : 0;
    if (bracket == std::string_view::npos)
        Refuse("has a bracket that is not closed");
    if (const auto colon = place.find(':', bracket); colon != std::string_view::npos) {
        address.port = ParsePort(place.substr(colon + 1));
        place = place.substr(0, colon);
    }
    address.host = bracket == 0 ? Decode(place) : std::string(place.substr(1, bracket - 1));
    if (address.host.empty() || address.database.empty())
        Refuse("lacks the host or the database");
    return address;
}

} // namespace

std::string StoreAddress::Show() const
{
    return TavSDK::Quote(IsPostgres() ? database + " at " + host : TavSDK::ShowPath(file));
}

StoreAddress ParseStoreAddress(const std::string& i_address)
{
    if (i_address.starts_with(PostgresPrefix))
        return ParsePostgres(std::string_view(i_address).substr(PostgresPrefix.size()));
    if (!i_address.starts_with(SqlitePrefix))
        Refuse("begins with neither sqlite: nor postgresql://");
    StoreAddress address;
    try {
        address.file = TavSDK::PathFromUtf8(std::string_view(i_address).substr(SqlitePrefix.size()));
    } catch (const TavSDK::FileError& failure) {
        Refuse(std::string("names no file: ") + failure.what());
    }
    if (!address.file.is_absolute() || !address.file.has_filename())
        Refuse("names no absolute file");
    return address;
}

} // namespace MachineService::MachineManager
