// SPDX-License-Identifier: GPL-3.0-or-later
// WebGetText and CheckUpdates against a local HTTP server: replies newer, equal, older,
// empty, too long, wrapped in blanks, refused and never sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <chrono>
#include <optional>

#include "app/update/maker_site.h"
#include "app/update/update_check.h"
#include "local_http_server.h"

namespace quavrel::test {
namespace {

using namespace std::chrono_literals;

// Long enough for any loaded machine; only the silent server ever runs into it.
constexpr auto TestLimit = 5000ms;
constexpr auto ShortLimit = 300ms;

// Runs the event loop until `done` holds (or a generous safety limit passes).
template <class Done>
bool RunUntil(Done&& done, std::chrono::milliseconds safety = 20s) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(safety, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

std::optional<QString> Fetch(const QUrl& url, std::chrono::milliseconds limit = TestLimit) {
    QNetworkAccessManager network;
    QObject context;
    std::optional<QString> text;
    WebGetText(network, url, limit, &context, [&](const QString& t) { text = t; });
    RunUntil([&] { return text.has_value(); });
    return text;
}

TEST(WebGetText, ReadsAtMost1024BytesOfTheBody) {
    LocalHttpServer server;
    const QUrl url = server.at(QUrl(QStringLiteral("http://x/v.txt")));

    server.reply(200, "3.3.1.0");
    EXPECT_EQ(Fetch(url), QStringLiteral("3.3.1.0"));

    QByteArray long_(3000, 'x');
    for (int i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>('0' + i % 10);
    server.reply(200, long_);
    EXPECT_EQ(Fetch(url), QString::fromLatin1(long_.left(1024)));

    server.reply(200, QByteArray(1024, '7'));
    EXPECT_EQ(Fetch(url), QString(1024, u'7')) << "exactly the limit";

    server.reply(200, "caf\xE9");  // 8-bit text comes through as Latin-1
    EXPECT_EQ(Fetch(url), QStringLiteral("caf\u00E9"));

    server.reply(200, "");
    EXPECT_EQ(Fetch(url), QString());

    // The program names itself to the server.
    ASSERT_FALSE(server.agents.isEmpty());
    EXPECT_EQ(server.agents.front(), QStringLiteral("test_update"));
}

TEST(WebGetText, FailuresGiveAnEmptyText) {
    LocalHttpServer server;
    const QUrl url = server.at(QUrl(QStringLiteral("http://x/v.txt")));

    server.reply(404, "3.3.1.0");
    EXPECT_EQ(Fetch(url), QString()) << "an error page is no answer";
    server.reply(500, "3.3.1.0");
    EXPECT_EQ(Fetch(url), QString());

    QUrl dead = url;
    dead.setPort(LocalHttpServer::DeadPort());
    EXPECT_EQ(Fetch(dead), QString()) << "server down";

    server.neverAnswer();
    EXPECT_EQ(Fetch(url, ShortLimit), QString()) << "the time limit ends a request that is never answered";
    EXPECT_EQ(server.requestLines.size(), 3) << "the two error pages and the unanswered request";
}

TEST(WebGetText, NoAnswerAfterItsContextHasGone) {
    LocalHttpServer server;
    server.reply(200, "3.3.1.0");
    QNetworkAccessManager network;
    bool called = false;
    {
        QObject context;
        WebGetText(network, server.at(QUrl(QStringLiteral("http://x/v.txt"))), TestLimit, &context,
                   [&](const QString&) { called = true; });
    }
    RunUntil([&] { return !server.requestLines.isEmpty(); }, 2s);
    RunUntil([] { return false; }, 200ms);
    EXPECT_FALSE(called);
}

TEST(MakerSite, AddressesComeFromTheBuildSetting) {
    const QString site = QStringLiteral(QUAVREL_MAKER_SITE);
    EXPECT_EQ(VersionQueryUrl().toString(), site + QStringLiteral("/pad/php.php3?pad=/quavrel/quavrel.xml&field=version"));
    EXPECT_EQ(ProductPageUrl().toString(), site + QStringLiteral("/quavrel/"));
    EXPECT_EQ(MakerSiteHost(), QUrl(site).host());
    EXPECT_FALSE(MakerSiteHost().isEmpty());
}

TEST(StartUpCheck, OnlyWithoutArgumentsAndWhenSwitchedOn) {
    EXPECT_TRUE(StartUpCheckWanted(true, {}));
    EXPECT_FALSE(StartUpCheckWanted(false, {}));
    EXPECT_FALSE(StartUpCheckWanted(true, {QStringLiteral("/home/a/song.mid")}));
    EXPECT_FALSE(StartUpCheckWanted(true, {QStringLiteral("/AUTOMATE"), QStringLiteral("/home/a")}));
    EXPECT_FALSE(StartUpCheckWanted(true, {QString()})) << "an empty argument is an argument";
}

TEST(TrimReply, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimReply(QStringLiteral(" \t3.3.1.0\r\n")), QStringLiteral("3.3.1.0"));
    EXPECT_EQ(TrimReply(QString::fromLatin1("\x01\x7f" "3.3 .1\x00", 9)), QStringLiteral("3.3 .1"));
    EXPECT_EQ(TrimReply(QStringLiteral(" \r\n ")), QString());
}

struct Prompts : UpdatePrompts {
    bool askYesNo(const QString& text) override {
        asked << text;
        return answerYes;
    }
    void tell(const QString& text) override { told << text; }
    void openPage(const QUrl& page) override { opened << page; }
    bool answerYes = true;
    QStringList asked, told;
    QList<QUrl> opened;
};

constexpr const char* Local = "3.3.0.1";

struct CheckCase {
    const char* name;
    int status;
    QByteArray body;
    bool report;
    bool answerYes;
    UpdateOutcome outcome;
    const char* offered;  // the remote version in the Yes/No question, or nullptr
    bool told;            // "You already have the latest version..."
    enum Server { Answers, Down, Silent } server = Answers;
};

class CheckUpdatesTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckUpdatesTest, AnswersAsTheSiteSays) {
    const CheckCase& c = GetParam();
    LocalHttpServer server;
    server.reply(c.status, c.body);
    if (c.server == CheckCase::Silent) server.neverAnswer();

    UpdateSite site = UpdateSite::Maker();
    site.versionQuery = server.at(site.versionQuery);
    if (c.server == CheckCase::Down) site.versionQuery.setPort(LocalHttpServer::DeadPort());
    Prompts prompts;
    prompts.answerYes = c.answerYes;
    UpdateCheck check(QString::fromLatin1(Local), prompts, site);
    check.setTimeLimit(c.server == CheckCase::Silent ? ShortLimit : TestLimit);
    std::optional<UpdateOutcome> outcome;
    QObject::connect(&check, &UpdateCheck::checked, [&](UpdateOutcome o) { outcome = o; });

    check.CheckUpdates(c.report);
    EXPECT_FALSE(outcome) << "the check answers later, from the event loop";
    ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, c.outcome);

    if (c.offered) {
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0], QStringLiteral("There's a new version ") + QString::fromLatin1(c.offered) +
                                        QStringLiteral(" of this program\r\navaliable at: ") + MakerSiteHost() +
                                        QStringLiteral("\r\nDo you wan't to download it now ?"));
        EXPECT_EQ(prompts.opened, c.answerYes ? QList<QUrl>{ProductPageUrl()} : QList<QUrl>{});
    } else {
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_TRUE(prompts.opened.isEmpty());
    }
    EXPECT_EQ(prompts.told, c.told ? QStringList{QStringLiteral("You already have the latest version 3.3.0.1 of this program")}
                                   : QStringList{});
    if (c.server != CheckCase::Down) {
        ASSERT_EQ(server.requestLines.size(), 1);
        EXPECT_EQ(server.requestLines[0],
                  QStringLiteral("GET /pad/php.php3?pad=/quavrel/quavrel.xml&field=version HTTP/1.1"));
    }
}

using O = UpdateOutcome;
const CheckCase Checks[] = {
    {"newer_yes", 200, "3.3.1.0", false, true, O::NewerOffered, "3.3.1.0", false},
    {"newer_no", 200, "3.3.1.0", true, false, O::NewerOffered, "3.3.1.0", false},
    {"equal_silent", 200, "3.3.0.1", false, true, O::NothingNew, nullptr, false},
    {"equal_manual", 200, "3.3.0.1", true, true, O::LatestReported, nullptr, true},
    {"older_silent", 200, "3.2.9.9", false, true, O::NothingNew, nullptr, false},
    {"older_manual", 200, "3.2.9.9", true, true, O::LatestReported, nullptr, true},
    {"surrounded_by_blanks", 200, " \t3.3.1.0\r\n", false, true, O::NewerOffered, "3.3.1.0", false},
    {"empty_manual", 200, "", true, true, O::Unanswered, nullptr, false},
    {"blanks_only_manual", 200, " \r\n", true, true, O::Unanswered, nullptr, false},
    {"not_a_version_manual", 200, "<html><body>Sign in</body></html>", true, true, O::Unanswered, nullptr, false},
    // Cut at 1024 bytes: what is left is no version.
    {"over_1024_bytes", 200, QByteArray(1020, ' ') + "3.3.1.0", true, true, O::Unanswered, nullptr, false},
    {"error_status_manual", 404, "3.3.1.0", true, true, O::Unanswered, nullptr, false},
    {"server_down_manual", 200, "3.3.1.0", true, true, O::Unanswered, nullptr, false, CheckCase::Down},
    {"never_answers_manual", 200, "3.3.1.0", true, true, O::Unanswered, nullptr, false, CheckCase::Silent},
};

INSTANTIATE_TEST_SUITE_P(Replies, CheckUpdatesTest, ::testing::ValuesIn(Checks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
