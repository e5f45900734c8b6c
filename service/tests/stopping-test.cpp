// A stop (SIGTERM) while requests are under way: a request the service has taken whole may already
// have stored what it asked for, so its answer reaches the client whole before the service ends;
// a client that takes nothing holds the end only for the grace time.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "crowd-sockets.hpp"
#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The shared market, with a call into the test while a bar series is being built.
class MarketWithHook final : public MarketData {
  public:
    explicit MarketWithHook(std::function<void()> whileBuilding)
        : whileBuilding_(std::move(whileBuilding)) {}

    const std::vector<Instrument>& instruments() const override {
        return sharedSyntheticMarket()->instruments();
    }
    const Instrument* findInstrument(std::string_view code) const override {
        return sharedSyntheticMarket()->findInstrument(code);
    }
    std::vector<Bar> bars(const Instrument& instrument, BarPeriod period, DayNumber first,
                          DayNumber last) const override {
        whileBuilding_();
        return sharedSyntheticMarket()->bars(instrument, period, first, last);
    }

  private:
    std::function<void()> whileBuilding_;
};

std::string barsRequest(int port, const std::string& path, const std::string& token) {
    return rawRequest("GET", path, port, "Authorization: Bearer " + token + "\r\n");
}

std::string dailyBarsPath() {
    return "/api/market/bars?code=" + sharedSyntheticMarket()->instruments().front().code +
           "&period=day&start=2026-01-05&end=2026-06-30&adjust=forward";
}

TEST(Stopping, ARequestBeingProcessedIsStillAnsweredAndThenTheConnectionCloses) {
    std::atomic<TestService*> stopping{nullptr};
    const auto market = std::make_shared<MarketWithHook>([&stopping] {
        if (TestService* service = stopping.load()) service->requestStop();
    });
    TestService service(TestService::Setup{.market = market, .connections = patientLimits()});
    const std::string token = service.signUp("stopping@example.cn");
    stopping = &service;

    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(barsRequest(service.port(), dailyBarsPath(), token)));
    const auto reply = connection.readReply(seconds(30));
    ASSERT_TRUE(reply) << "the stop dropped the answer";
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->json()["bars"].empty());
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
    EXPECT_TRUE(service.stoppedWithin(seconds(20)));
}

TEST(Stopping, AnAnswerBeingWrittenIsWrittenWhole) {
    TestService service(TestService::Setup{.connections = patientLimits()});
    const std::string token = service.signUp("writing@example.cn");
    RawConnection connection(service.port());
    // Megabytes: far more than the sockets hold, so the answer is still going out when the stop
    // comes.
    ASSERT_TRUE(connection.send(barsRequest(service.port(), minuteHistoryPath(), token)));
    ASSERT_TRUE(connection.answerWithin(seconds(30)));
    service.requestStop();
    const auto reply = connection.readReply(seconds(60));
    ASSERT_TRUE(reply) << "the stop cut the answer";
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->json()["bars"].empty());
    EXPECT_TRUE(service.stoppedWithin(seconds(20)));
}

TEST(Stopping, ConnectionsWithoutAWholeRequestAreClosedAtOnce) {
    TestService service(TestService::Setup{.connections = patientLimits()});
    RawConnection idle(service.port());
    RawConnection halfSent(service.port());
    ASSERT_TRUE(halfSent.send("POST /api/feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // Both are open and known to the service before the stop.
    RawConnection probe(service.port());
    ASSERT_TRUE(probe.send(rawRequest("GET", "/api/health", service.port())));
    ASSERT_TRUE(probe.readReply(seconds(20)));

    service.requestStop();
    EXPECT_TRUE(idle.closedWithin(seconds(20)));
    EXPECT_TRUE(halfSent.closedWithin(seconds(20)));
    EXPECT_TRUE(service.stoppedWithin(seconds(20)));
}

TEST(Stopping, AClientThatTakesNothingHoldsTheEndOnlyForTheGraceTime) {
    ConnectionLimits limits = patientLimits();
    limits.stopGrace = milliseconds(200);
    TestService service(TestService::Setup{.connections = limits});
    const std::string token = service.signUp("never-reads@example.cn");
    Crowd reader(CrowdKind::SlowReader, 1, service.port(),
                 barsRequest(service.port(), minuteHistoryPath(), token));
    ASSERT_TRUE(reader.answersBegin("HTTP/1.1 200", seconds(60)));
    service.requestStop();
    EXPECT_TRUE(service.stoppedWithin(seconds(30)));
}

}  // namespace
}  // namespace kobrel::service::testing
