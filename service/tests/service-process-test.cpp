// The executable as the scripts use it: a free port, the "listening on" line, health, and a clean
// end on SIGTERM.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

namespace {

TEST(ServiceProcess, PrintsItsPortServesHealthAndStopsOnSigterm) {
    std::random_device device;
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("kobrel-process-" + std::to_string(device()));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(KOBREL_SERVICE_EXECUTABLE, KOBREL_SERVICE_EXECUTABLE, "--port", "0", "--data-dir",
              dataDir.c_str(), "--data-end", "2026-06-30", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[256] = {};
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
