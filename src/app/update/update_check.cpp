// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/update_check.h"

#include "app/update/maker_site.h"
#include "app/update/version_compare.h"

namespace quavrel {

UpdateSite UpdateSite::Maker() { return {VersionQueryUrl(), ProductPageUrl(), MakerSiteHost()}; }

QString NewVersionText(const QString& remote, const QString& host) {
    return QStringLiteral("There's a new version ") + remote + QStringLiteral(" of this program\r\navaliable at: ") +
           host + QStringLiteral("\r\nDo you wan't to download it now ?");
}

QString LatestVersionText(const QString& local) {
    return QStringLiteral("You already have the latest version ") + local + QStringLiteral(" of this program");
}

QString TrimReply(const QString& reply) {
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    qsizetype from = 0, to = reply.size();
    while (from < to && blank(reply[from])) ++from;
    while (to > from && blank(reply[to - 1])) --to;
    return reply.mid(from, to - from);
}

bool StartUpCheckWanted(bool checkupdates, const QStringList& arguments) { return checkupdates && arguments.isEmpty(); }

UpdateCheck::UpdateCheck(QString localVersion, UpdatePrompts& prompts, UpdateSite site, QObject* parent)
    : QObject(parent), localVersion_(std::move(localVersion)), prompts_(prompts), site_(std::move(site)) {}

void UpdateCheck::CheckUpdates(bool report) {
    WebGetText(network_, site_.versionQuery, timeLimit_, this, [this, report](const QString& reply) {
        emit checked(answer(reply, report));
    });
}

UpdateOutcome UpdateCheck::answer(const QString& reply, bool report) {
    const QString remote = TrimReply(reply);
    // An unreachable site, an empty reply or a page that is not a version number (an error
    // or login page on the way) tells nothing about a new release: stay silent.
    if (!IsVersionText(remote)) return UpdateOutcome::Unanswered;
    if (IsNewerVersion(remote, localVersion_)) {
        if (prompts_.askYesNo(NewVersionText(remote, site_.host))) prompts_.openPage(site_.productPage);
        return UpdateOutcome::NewerOffered;
    }
    if (!report) return UpdateOutcome::NothingNew;
    prompts_.tell(LatestVersionText(localVersion_));
    return UpdateOutcome::LatestReported;
}

}  // namespace quavrel
