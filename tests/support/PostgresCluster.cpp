/*
 * Brings up a private PostgreSQL server in the constructor and takes it down in the destructor.
 * The constructor goes through finding the tools, writing the password file, initdb, pg_ctl and
 * reading the process id, and stops at the first failure with the reason in m_error. Callers
 * therefore check Error() before connecting.
 */
#include "support/PostgresCluster.h"

#include "platform/Process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace korvane::test {

namespace {

// The newest server package's own bin folder (not on PATH).
std::string FindServerBin()
{
    std::string best;
    std::error_code error;
    // With the error code overload a missing folder gives an empty loop instead of an exception,
    // and the result stays empty.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const auto bin = entry.path() / "bin";
        // Both tools are required, so a folder holding only client programs is passed over.
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
            bin.string() > best)
            best = bin.string();
    }
    return best;
}

} // namespace

PostgresCluster::PostgresCluster()
{
    m_bin = FindServerBin();
    if (m_bin.empty()) {
        m_error = "no PostgreSQL server in /usr/lib/postgresql/*/bin (package postgresql)";
        return;
    }
    const std::string folder = m_folder.Path().string();
    m_password = "pw-" + std::to_string(::getpid()) + "-Zq7x";
    // The temporary stream closes at the end of this statement, so the password is on disk before
    // initdb reads it.
    std::ofstream(folder + "/pwfile") << m_password << "\n";

    // initdb refuses root: the tools run as the postgres user on a folder it owns.
    m_asPostgres = ::geteuid() == 0;
    // Must come before the first Run, which looks at m_asPostgres, and after the password file is
    // written, since that file changes owner too.
    if (m_asPostgres) {
        const passwd* user = ::getpwnam("postgres");
        if (!user) {
            m_error = "running as root, but there is no postgres user";
            return;
        }
        for (const std::string& path : {folder, folder + "/pwfile"})
            if (::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
                m_error = "cannot hand " + path + " to the postgres user";
                return;
            }
    }
    if (!Run({m_bin + "/initdb", "-D", folder + "/data", "-U", kUser, "--pwfile=" + folder + "/pwfile",
              "--auth=scram-sha-256", "--no-sync", "-E", "UTF8", "--locale=C"},
             "initdb"))
        return;
    // With -w pg_ctl returns once the server is ready, so the pid file can be read next. -F skips
    // fsync, -k puts the socket in the folder, and the empty listen_addresses turns TCP off.
    if (!Run({m_bin + "/pg_ctl", "start", "-w", "-D", folder + "/data", "-l", folder + "/server.log", "-o",
              "-F -k " + folder + " -c listen_addresses="},
             "pg_ctl start"))
        return;
    // The first line of postmaster.pid is the server's process id.
    std::ifstream pidFile(folder + "/data/postmaster.pid");
    if (!(pidFile >> m_serverPid) || m_serverPid <= 0)
        m_error = "the server wrote no process id";
}

PostgresCluster::~PostgresCluster()
{
    // SIGQUIT asks for an immediate shutdown without a checkpoint, which is enough for data about
    // to be deleted. Signal 0 only probes for the process, and the wait ends after 500 * 10 ms = 5
    // seconds at most.
    if (m_serverPid > 0 && ::kill(m_serverPid, SIGQUIT) == 0) {
        // Not our child (pg_ctl detached it): wait until the process is gone before the folder goes.
        for (int i = 0; i < 500 && ::kill(m_serverPid, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PostgresCluster::Run(const std::vector<std::string>& argv, const std::string& step)
{
    std::vector<std::string> command = argv;
    if (m_asPostgres)
        command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
    const ProcessResult result = RunProcess(command);
    if (result.started && result.exitCode == 0)
        return true;
    // As root, command[0] is runuser, so a start failure names that and not the server tool.
    m_error = step + " failed: " + (result.started ? result.output : "could not start " + command[0]);
    return false;
}

std::string PostgresCluster::ConnectString(const std::string& password) const
{
    // A Servername that is a folder path makes the driver use the Unix socket there; the port then
    // only picks the socket's file name.
    return "DRIVER={PostgreSQL Unicode};Servername=" + m_folder.Path().string() +
           ";Port=5432;Database=postgres;UID=" + kUser + ";PWD=" + password + ";CommLog=0;Debug=0";
}

} // namespace korvane::test
