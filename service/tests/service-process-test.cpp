// The executable as the scripts use it: a free port, the "listening on" line, health, and a clean
// end on SIGTERM; a port that is taken; a crowd under a bound on its address space.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "crowd-sockets.hpp"

namespace {

using namespace std::chrono_literals;

// Two random numbers name the folder so that concurrent children do not share data.
std::filesystem::path freshDataDir() {
    std::random_device device;
    return std::filesystem::temp_directory_path() /
           ("kobrel-process-" + std::to_string(device()) + std::to_string(device()));
}

// The service executable in a child process, its stdout and stderr read by the test.
class ServiceChild {
  public:
    // Pipes are made before fork so the child can put their write ends on stdout and stderr; if
    // one cannot be made, no child starts and pid_ stays -1.
    ServiceChild(const std::vector<std::string>& arguments,
                 std::optional<rlim_t> addressSpace = std::nullopt)
        : dataDir_(freshDataDir()) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        // Every child gets its own data folder and a fixed data end before the test's own
        // arguments.
        std::vector<std::string> args = {KOBREL_SERVICE_EXECUTABLE, "--data-dir", dataDir_,
                                         "--data-end", "2026-06-30"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            // The bound is set after fork and before exec, so it limits the service alone and not
            // the test runner.
            if (addressSpace) {
                const rlimit limit{*addressSpace, *addressSpace};
                setrlimit(RLIMIT_AS, &limit);
            }
            std::vector<char*> argv;
            // execv needs non-const char pointers; args lives on in the child until exec, so they
            // stay valid.
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails; _exit skips the runner's atexit handlers and does not
            // flush its copied output buffers.
            _exit(127);
        }
        // The parent closes its copies of the write ends, or reading would never see end of stream
        // after the child exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ServiceChild() {
        // A child still running is killed and reaped so that no zombie outlives the test.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    ServiceChild(const ServiceChild&) = delete;
    ServiceChild& operator=(const ServiceChild&) = delete;

    // The port of the "listening on" line, or 0 when the child ended or said nothing in time.
    int listeningPort() {
        std::string text;
        // Waits up to 60 s for the first newline; the regex then needs the very start of the
        // output to be the listening line, so anything printed before it gives 0.
        if (!readUntil(out_, text, "\n", 60s)) return 0;
        std::smatch match;
        if (!std::regex_search(text, match,
                               std::regex(R"(^listening on http://127\.0\.0\.1:(\d+)\n)")))
            return 0;
        return std::stoi(match[1]);
    }
    // What it wrote to stderr until it closed it (at its end), within the wait.
    std::string errorOutput() {
        std::string text;
        // An empty marker reads to end of stream, which comes when the child exits and its stderr
        // closes.
        readUntil(err_, text, "", 60s);
        return text;
    }
    // Its exit status once it has ended within the wait, or nothing.
    std::optional<int> exitStatus(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG returns at once, so the loop checks every 20 ms until the deadline; exited_
            // then keeps the destructor from signalling a pid already reaped.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            poll(nullptr, 0, 20);
        }
        return std::nullopt;
    }
    bool stop() {
        // SIGTERM asks for the clean end; success needs a normal exit with status 0 within 60 s.
        kill(pid_, SIGTERM);
        const auto status = exitStatus(60s);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

  private:
    // Reads until `until` appears (or, when empty, until the end of stream).
    static bool readUntil(int fd, std::string& text, const std::string& until,
                          std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // With an empty marker the condition stays true, so only end of stream or the deadline
        // ends the loop.
        while (until.empty() || text.find(until) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLIN, 0};
            // The poll timeout is the time left, so every read shares one deadline; a timeout or
            // poll error gives false.
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[512];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // End of stream or a read error counts as success only when reading to the end was
            // asked for.
            if (n <= 0) return until.empty();
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool exited_ = false;
};

// A listening socket on a free loopback port that any process of this user could share.
class TakenPort {
  public:
    // SO_REUSEADDR alone still keeps another listener off the port; with SO_REUSEPORT a socket of
    // the same user that also sets it could bind the same port.
    explicit TakenPort(bool shareable) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (shareable) setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t length = sizeof address;
        // The address has port 0, so the kernel picks a free one and getsockname reports it; on
        // any failure port_ stays 0, which the test asserts against.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd_, 16) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~TakenPort() { close(fd_); }
    TakenPort(const TakenPort&) = delete;
    TakenPort& operator=(const TakenPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

class PortTaken : public ::testing::TestWithParam<bool> {};

TEST_P(PortTaken, TheServiceRefusesToStartAndSaysWhy) {
    // A shareable socket is what a second service would be, if services shared their port.
    const TakenPort taken(GetParam());
    ASSERT_GT(taken.port(), 0);
    ServiceChild child({"--port", std::to_string(taken.port())});
    // On a taken port the service must end on its own, with a nonzero status and an error that
    // names the address.
    const auto status = child.exitStatus(60s);
    ASSERT_TRUE(status) << "still running on a taken port";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
    const std::string errors = child.errorOutput();
    EXPECT_NE(errors.find("cannot listen on 127.0.0.1:" + std::to_string(taken.port()) +
                          ": the port is already in use"),
              std::string::npos)
        << errors;
}

// Runs once with a plain socket and once with a shareable one.
INSTANTIATE_TEST_SUITE_P(Sockets, PortTaken, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "shareable" : "plain");
});

TEST(PortTaken, ASecondServiceOnTheFirstOnesPortRefusesToStart) {
    ServiceChild first({"--port", "0"});
    const int port = first.listeningPort();
    ASSERT_GT(port, 0);
    ServiceChild second({"--port", std::to_string(port)});
    const auto status = second.exitStatus(60s);
    ASSERT_TRUE(status);
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(second.errorOutput().find("already in use"), std::string::npos);
    // The first service still answers after the second failed, so the failed start did not disturb
    // its port.
    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/api/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_TRUE(first.stop());
}

TEST(AddressSpace, ACrowdUnderABoundDoesNotEndTheService) {
    // 2 GiB: plenty for the service, too little for a thread (and its stack) per connection.
    ServiceChild child({"--port", "0"}, rlim_t{2} * 1024 * 1024 * 1024);
    const int port = child.listeningPort();
    ASSERT_GT(port, 0);
    // 400 connections of the HalfSentHead kind, trickled to, stay open while health is asked.
    kobrel::service::testing::Crowd crowd(kobrel::service::testing::CrowdKind::HalfSentHead, 400,
                                          port);
    crowd.trickle();
    httplib::Client client("127.0.0.1", port);
    // 20 s timeouts make a service swamped by the crowd fail the health check instead of hanging
    // the test.
    client.set_connection_timeout(20);
    client.set_read_timeout(20);
    const auto health = client.Get("/api/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_FALSE(child.exitStatus(0ms));
    EXPECT_TRUE(child.stop());
}

// Forks and execs directly rather than through ServiceChild, and requires the listening line to be
// the whole first line, its newline included.
TEST(ServiceProcess, PrintsItsPortServesHealthAndStopsOnSigterm) {
    const auto dataDir = freshDataDir();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        // Both pipe ends are closed after dup2, so the child's only writer on the pipe is its
        // stdout.
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(KOBREL_SERVICE_EXECUTABLE, KOBREL_SERVICE_EXECUTABLE, "--port", "0", "--data-dir",
              dataDir.c_str(), "--data-end", "2026-06-30", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, fgets sees end of stream if the child dies before
    // printing.
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[256] = {};
    // fgets stops at the first newline or after 255 characters.
    ASSERT_NE(fgets(line, sizeof line, output), nullptr);
    std::smatch match;
    const std::string text(line);
    ASSERT_TRUE(
        std::regex_search(text, match, std::regex(R"(^listening on http://127\.0\.0\.1:(\d+)\n$)")))
        << text;
    const int port = std::stoi(match[1]);

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/api/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);

    // SIGTERM must end the service with exit status 0, the clean stop the scripts rely on.
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(output);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
