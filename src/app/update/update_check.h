// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update check: asks the maker's site for the newest release's version, compares it
// with our own and offers the product page when the site has a newer one. It runs
// silently at start-up (when `checkupdates` is on and the command line is empty) and on
// demand from the Help menu. The request never blocks the window: the answer, if any,
// comes later from the event loop. Lives in the main thread.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

#include "app/update/web_get_text.h"

namespace quavrel {

// What the check shows; the GUI implements these as message dialogs of the confirmation
// kind (caption "Confirm").
class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    // Buttons Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Button OK.
    virtual void tell(const QString& text) = 0;
    // Opens a page in the user's browser (failures are not reported).
    virtual void openPage(const QUrl& page) = 0;
};

// Where the check asks and what it offers; the maker's site unless a test says otherwise.
struct UpdateSite {
    QUrl versionQuery;
    QUrl productPage;
    QString host;  // named in the message
    static UpdateSite Maker();
};

enum class UpdateOutcome {
    Unanswered,      // no reply, an empty one, or one that is not a version: nothing shown
    NewerOffered,    // the new version was offered (whatever the answer)
    LatestReported,  // the manual check said we have the latest version
    NothingNew,      // the silent check found nothing newer and said nothing
};

// "There's a new version <remote> of this program\r\navaliable at: <host>\r\n
// Do you wan't to download it now ?"
QString NewVersionText(const QString& remote, const QString& host);
// "You already have the latest version <local> of this program"
QString LatestVersionText(const QString& local);
// The reply with leading and trailing blanks and control characters removed.
QString TrimReply(const QString& reply);
// The start-up rule: only when `checkupdates` is on and there are no command-line arguments.
bool StartUpCheckWanted(bool checkupdates, const QStringList& arguments);

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(QString localVersion, UpdatePrompts& prompts, UpdateSite site = UpdateSite::Maker(),
                QObject* parent = nullptr);

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    const UpdateSite& site() const { return site_; }

    // Starts a check and returns at once. `report`: also say so when there is nothing newer.
    void CheckUpdates(bool report);

signals:
    // A check has ended (after its dialogs).
    void checked(quavrel::UpdateOutcome outcome);

private:
    UpdateOutcome answer(const QString& reply, bool report);

    QString localVersion_;
    UpdatePrompts& prompts_;
    UpdateSite site_;
    std::chrono::milliseconds timeLimit_ = DefaultWebTimeLimit;
    QNetworkAccessManager network_;
};

}  // namespace quavrel
