#pragma once

#include "controls/qt_user_interaction.h"
#include "controls/screenshot.h"
#include "platform/host_endpoint.h"
#include "scripted_road.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/when_modal.h"
#include "wizard/host_window_link.h"
#include "wizard/linkage_wizard_window.h"
#include "wizard/sign_on_dialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace verda::test {

/// Runs act from the event queue. Windows that a WhenModal action opens in
/// turn must be opened this way: timers do not fire while another timer's
/// action is still running.
inline void Later(std::function<void()> act) {
    QMetaObject::invokeMethod(qApp, std::move(act), Qt::QueuedConnection);
}

/// What a message box showed before a button was pressed in it.
struct BoxSeen {
    QString text;
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool shown = false;
};

/// Presses the button whose caption starts with `caption` in the next
/// message box, saving its picture under `screenshot` when given.
inline void PressInNextBox(const QString& caption, BoxSeen& seen, const QString& screenshot = {}) {
    WhenModal<QMessageBox>([caption, &seen, screenshot](QMessageBox* box) {
        seen.shown = true;
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.captions.append(button->text());
        }
        if (!screenshot.isEmpty()) {
            SaveScreenshot(*box, screenshot);
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().startsWith(caption)) {
                button->click();
                return;
            }
        }
        box->reject();
    });
}

/// The wizard window over a scripted program, with a real local settings
/// file, a real host window endpoint when the host starts it, and the real
/// message boxes.
class WizardWindow : public ::testing::Test {
public:
    static constexpr std::uint32_t kHostWindow = 80123;
    static constexpr std::uint32_t kHostMessage = 32769;

    void SetUp() override {
        road.connection.user = "SYSDBA";
        road.connection.password = "pw";
        LocalSettingsFile(settingsPath(), road.connection, DbAccount{"SYSDBA", "pw"})
            .writeSettings(1);
        std::filesystem::create_directories(folder / "Documents");
        // The output page checks the folder: the series settings' file lies
        // in a folder that exists.
        road.defaultOutput = documents() + "/st.xml";
    }

    std::string settingsPath() const { return (folder / "KorvanZaimu.ini").string(); }
    std::string documents() const { return (folder / "Documents").string(); }

    /// Creates the form; with a host launch the host endpoint listens first.
    void open(HostLaunch launch = {}) {
        if (launch.hostStarted()) {
            hostEnd = std::make_unique<HostEndpoint>(launch.window);
        }
        host = std::make_unique<HostWindowLink>(launch);
        host->start();
        ui = std::make_unique<QtUserInteraction>(nullptr, QStringLiteral(VERDA_PROGRESS_GIF));
        form = std::make_unique<LinkageWizardWindow>(
            road, *host, *ui,
            LinkageWizardWindow::Setup{documents(), "/", QStringLiteral(VERDA_PROGRESS_GIF)});
    }
    void openByHost() { open(HostLaunch{kHostWindow, kHostMessage, 4, "/work/st.xml"}); }

    /// Shows the form; the sign-on dialog comes up and is answered by act.
    /// True when the wizard goes on running.
    bool showAndSignOn(std::function<void(SignOnDialog*)> act = {}) {
        WhenModal<SignOnDialog>([act](SignOnDialog* box) {
            SaveScreenshot(*box, QStringLiteral("logon-box"));
            if (act) {
                act(box);
                return;
            }
            box->codeEdit()->setText(QStringLiteral("1"));
            box->passwordEdit()->setText(QStringLiteral("pw"));
            box->okButton()->click();
        });
        QSignalSpy finished(form.get(), &LinkageWizardWindow::signOnFinished);
        form->show();
        if (!finished.wait(10000)) {
            ADD_FAILURE() << "the sign-on did not end";
            return false;
        }
        return finished.front().front().toBool();
    }

    /// Chooses the prepared data set with the data selection button.
    void chooseDataSet(const CurrentDataSet& data = ScriptedRoad::individualDataSet()) {
        road.nextChoice = data;
        form->openSelectionButton()->click();
    }

    QString page() const { return form->wizard()->activePageName(); }

    /// Destroys the form and returns the notifications the host received.
    std::vector<HostOperation> endAndCollect() {
        form.reset();
        host.reset();
        std::vector<HostOperation> posts;
        while (auto op = hostEnd->receive(std::chrono::milliseconds(300))) {
            if (op->kind == HostOperation::Kind::Post) {
                posts.push_back(*op);
            }
        }
        return posts;
    }

    TempFolder folder;
    ScopedEnv runtime{"VERDA_RUNTIME_DIR", (folder / "run").string()};
    ScriptedRoad road{settingsPath()};
    std::unique_ptr<HostEndpoint> hostEnd;
    std::unique_ptr<HostWindowLink> host;
    std::unique_ptr<QtUserInteraction> ui;
    std::unique_ptr<LinkageWizardWindow> form;
};

} // namespace verda::test
