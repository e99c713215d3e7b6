#include "wizard/rendo_program.h"

#include "app/build_info.h"
#include "app/linkage_session.h"
#include "app/stop_signals.h"
#include "controls/japanese_translations.h"
#include "controls/plain_button_style.h"
#include "controls/qt_user_interaction.h"
#include "data/db_account.h"
#include "data/db_error_reporter.h"
#include "platform/known_folders.h"
#include "platform/runtime_dir.h"
#include "platform/secrets.h"
#include "platform/utf8_character_type.h"
#include "wizard/host_launch.h"
#include "wizard/host_window_link.h"
#include "wizard/linkage_wizard_window.h"
#include "wizard/live_wizard_road.h"

#include <QApplication>
#include <QPointer>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace verda {

namespace {

constexpr const char* kProgramCaption = "連動ﾃﾞｰﾀの作成";

/// The main form while it runs; touched on the window thread only.
QPointer<LinkageWizardWindow> g_form;
/// A close request arrived (set by the signal thread).
std::atomic<bool> g_closeRequested{false};

/// On the window thread: a dialog that is up (the sign-on, a question) is
/// cancelled first, then the main form is closed as from outside.
void CloseFromOutside() {
    if (g_form != nullptr && g_form->workRunning()) {
        // Carried out once the work on the worker thread has ended.
        g_form->requestCloseFromOutside();
        return;
    }
    for (int open = 0; open < 8 && QApplication::activeModalWidget() != nullptr; ++open) {
        QApplication::activeModalWidget()->close();
    }
    if (g_form != nullptr) {
        g_form->requestCloseFromOutside();
    }
}

/// On the signal thread: the close is queued to the window thread.
void OnStopSignal(int /*signal*/) {
    g_closeRequested.store(true);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &CloseFromOutside, Qt::QueuedConnection);
    }
}

int Run(QtUserInteraction& ui, const std::vector<std::string>& arguments,
        const RendoProgramObserver& observer) {
    LinkageSession session(ui, ApplicationProgramPath(), kProgramVersion);
    switch (session.acquireInstance()) {
    case InstanceCheck::Acquired:
        break;
    case InstanceCheck::Refused:
        return 0;
    case InstanceCheck::RuntimeFolderUnusable:
        return 2;
    }
    const HostArguments parsed = ParseHostArguments(arguments);
    if (parsed.status == HostArgumentsStatus::WrongCount ||
        parsed.status == HostArgumentsStatus::NotANumber) {
        ui.error(kInvalidArgumentsMessage);
        return 1;
    }
    // The host window is given back, with close code 2, however the
    // start-up ends; after a run the form's close code. The session's
    // close saves the series settings before the host hears the end.
    HostWindowLink host(parsed.launch);
    host.start();
    if (!session.prepare(parsed.launch.functionNumber, parsed.launch.outputFile)) {
        session.close();
        return 1;
    }

    LiveWizardRoad road(session, ui);
    int status = 0;
    CloseCode closeCode = CloseCode::NoResult;
    {
        LinkageWizardWindow form(
            road, host, ui,
            LinkageWizardWindow::Setup{session.documentsFolder(), session.systemDrive(),
                                       QtUserInteraction::defaultAnimationFile()});
        // The form tells the host itself only when it is destroyed some
        // other way; here the session closes first.
        form.setNotifiesHost(false);
        if (!session.initialize()) {
            session.close();
            return 1;
        }
        road.attachDataModule();
        QtUserInteraction::setDefaultCaption(
            QString::fromStdString(session.identity().windowCaption()));
        g_form = &form;
        // A fatal database error ends the message loop at once; the close
        // below still releases the data set and the sign-on.
        session.errors().setTerminateRequest(
            [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
        if (observer.formReady) {
            observer.formReady(form);
        }
        form.show();
        if (g_closeRequested.load()) {
            QMetaObject::invokeMethod(qApp, &CloseFromOutside, Qt::QueuedConnection);
        }
        status = QApplication::exec();
        g_form = nullptr;
        session.errors().setTerminateRequest(nullptr);
        session.close();
        closeCode = form.closeCode();
    }
    host.finish(closeCode);
    return status;
}

} // namespace

int RunRendoProgram(int argc, char** argv, const RendoProgramObserver& observer) {
    // The operator's and the database's passwords live in this process: no
    // core dump and no other process may read them.
    ProtectProcessMemory();
    DbAccount::takeEnvironmentPassword();
    // Before any thread exists: the platform's and the database engine's
    // threads inherit the mask, so only the waiting thread receives them.
    BlockStopSignals();
    QApplication app(argc, argv);
    // After the application object, which takes the environment's locale:
    // the database client reads paths in the character type's encoding.
    UseUtf8CharacterType();
    InstallJapaneseTranslations();
    UsePlainButtonStyle();
    QtUserInteraction::setDefaultCaption(QString::fromUtf8(kProgramCaption));
    StartStopSignalThread(OnStopSignal);
    QtUserInteraction ui;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
        // Qt has taken its own options (-platform, -style, ...) out; the
        // host's argument starts with its window number.
        if (arguments.back().size() > 1 && arguments.back().front() == '-') {
            std::fprintf(stderr,
                         "verda-rendo: 不明なオプションです: %s\n"
                         "使い方は verda-rendo --help で表示します。\n",
                         argv[i]);
            return 2;
        }
    }
    try {
        return Run(ui, arguments, observer);
    } catch (const std::exception& error) {
        ui.error(error.what());
        return 1;
    }
}

} // namespace verda
