// verda-rendo: the wizard that writes the intermediate file for the income-tax
// return application. Started by hand without arguments, or by the tax
// application with one argument "window,message,function,path".

#include "app/app_startup.h"
#include "app/instance_guard.h"
#include "app/linkage_setup.h"
#include "controls/qt_user_interaction.h"
#include "data/app_context.h"
#include "export/depreciation_exporter.h"
#include "platform/known_folders.h"
#include "wizard/host_launch.h"
#include "wizard/host_window_link.h"
#include "wizard/linkage_wizard_window.h"
#include "wizard/live_wizard_road.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int stopPipe[2] = {-1, -1};

/// SIGTERM and SIGINT are the close requests of this platform: they reach
/// the main form as a close from outside.
void RequestClose(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

void InstallCloseRequests(QWidget& form) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, stopPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(stopPipe[0], &byte, 1);
        // A dialog that is up (the sign-on, a question) is cancelled first.
        for (int open = 0; open < 8 && QApplication::activeModalWidget() != nullptr; ++open) {
            QApplication::activeModalWidget()->close();
        }
        form.close();
    });
    struct sigaction action {};
    action.sa_handler = RequestClose;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int Run(verda::QtUserInteraction& ui, const std::vector<std::string>& arguments) {
    const verda::InstanceGuard guard = verda::InstanceGuard::Acquire();
    if (!guard.acquired()) {
        ui.inform(guard.refusal());
        return 0;
    }
    const verda::HostArguments parsed = verda::ParseHostArguments(arguments);
    if (parsed.status == verda::HostArgumentsStatus::WrongCount ||
        parsed.status == verda::HostArgumentsStatus::NotANumber) {
        ui.error(verda::kInvalidArgumentsMessage);
        return 1;
    }
    // The host window is given back, with close code 2, however the
    // start-up ends.
    verda::HostWindowLink host(parsed.launch);
    host.start();

    verda::AppContext context;
    const std::string programPath = verda::ProgramPath();
    verda::AppStartup startup(context, ui, programPath);
    startup.InstallHooks();
    if (!startup.LoadApplicationInfo()) {
        return 1;
    }
    const std::unique_ptr<verda::DepreciationExporter> exporter = verda::CreateExporter(
        context, programPath, parsed.launch.functionNumber, parsed.launch.outputFile);
    if (!startup.CheckExporterCreated(exporter->targetProgramName()) ||
        !startup.CheckInstalledVersion(exporter->productVersion(), exporter->minimumVersion())) {
        return 1;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("連動ﾃﾞｰﾀの作成"));

    verda::LiveWizardRoad road(startup, *exporter, ui);
    int status = 0;
    {
        verda::LinkageWizardWindow form(
            road, host, ui,
            verda::LinkageWizardWindow::Setup{startup.documentsFolder(), startup.systemDrive(),
                                              verda::QtUserInteraction::DefaultAnimationFile()});
        if (!startup.StartupInitialize()) {
            startup.RemoveHooks();
            return 1;
        }
        road.attachDataModule();
        QApplication::setApplicationDisplayName(QString::fromStdString(exporter->windowCaption()));
        InstallCloseRequests(form);
        // A fatal database error ends the message loop at once; the close
        // below still releases the data set and the sign-on.
        context.requestTerminate = [] {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        };
        form.show();
        status = QApplication::exec();
        context.requestTerminate = nullptr;
        startup.CloseQuery();
        startup.RemoveHooks();
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("連動ﾃﾞｰﾀの作成"));
    verda::QtUserInteraction ui;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    try {
        return Run(ui, arguments);
    } catch (const std::exception& error) {
        ui.error(error.what());
        return 1;
    }
}
