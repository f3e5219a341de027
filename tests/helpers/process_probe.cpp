// A small program the process tests start. The first argument picks what it does:
//   args ARG...   prints each further argument on its own line, framed as [ARG]
//   streams       writes "out" to standard output and "err" to standard error
//   fds           prints the numbers of its open descriptors, one per line, and whether standard input is at EOF
//   signals       prints "blocked" when any signal is blocked and "ignored" when SIGPIPE or SIGINT is ignored
//   bytes N       writes N bytes of 'x' to standard output
//   exit N        exits with status N
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "args") == 0) {
        for (int i = 2; i < argc; ++i)
            std::printf("[%s]\n", argv[i]);
    } else if (std::strcmp(mode, "streams") == 0) {
        std::fputs("out", stdout);
        std::fflush(stdout);
        std::fputs("err", stderr);
    } else if (std::strcmp(mode, "fds") == 0) {
        std::set<int> fds;
        DIR* dir = opendir("/proc/self/fd");
        const int own = dirfd(dir);
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != own)
                fds.insert(std::atoi(e->d_name));
        closedir(dir);
        for (int fd : fds)
            std::printf("%d\n", fd);
        char c;
        std::printf("stdin %s\n", read(0, &c, 1) == 0 ? "eof" : "data");
    } else if (std::strcmp(mode, "signals") == 0) {
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        sigset_t none;
        sigemptyset(&none);
        bool anyBlocked = false;
        for (int sig = 1; sig < NSIG; ++sig)
            anyBlocked = anyBlocked || sigismember(&blocked, sig) == 1;
        struct sigaction pipe {};
        struct sigaction interrupt {};
        sigaction(SIGPIPE, nullptr, &pipe);
        sigaction(SIGINT, nullptr, &interrupt);
        std::printf("%s %s\n", anyBlocked ? "blocked" : "unblocked",
                    pipe.sa_handler == SIG_IGN || interrupt.sa_handler == SIG_IGN ? "ignored" : "default");
    } else if (std::strcmp(mode, "bytes") == 0 && argc > 2) {
        for (long n = std::atol(argv[2]); n > 0; --n)
            std::putchar('x');
    } else if (std::strcmp(mode, "exit") == 0 && argc > 2) {
        return std::atoi(argv[2]);
    } else {
        return 2;
    }
    return 0;
}
