#pragma once
// A throwaway PostgreSQL cluster for database tests: made with initdb in a temporary folder, one password user, the
// server's socket in that folder and no TCP, started with pg_ctl and stopped by its process id afterwards. As root
// the server tools run as the postgres user. A missing server makes Start fail with the reason.
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace korvane::test {

class PostgresCluster {
public:
    PostgresCluster();
    // Stops the server (by its process id) and removes the folder.
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Empty on success, else what went wrong.
    const std::string& Error() const { return m_error; }

    static constexpr const char* kUser = "korvane_user";
    const std::string& Password() const { return m_password; }
    // An ODBC connect string for the password user over the socket (the PostgreSQL Unicode driver).
    std::string ConnectString(const std::string& password) const;

private:
    bool Run(const std::vector<std::string>& argv, const std::string& step);

    TempFolder m_folder;
    std::string m_bin;
    std::string m_password;
    int m_serverPid = 0;
    bool m_asPostgres = false;
    std::string m_error;
};

} // namespace korvane::test
