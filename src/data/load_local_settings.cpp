/*
 * Fills the application context's folders and connection settings at startup from the program
 * folder, the common data folder and the local settings file. Folders are derived first and the
 * needed ones created. The settings file is then written with defaults when it is missing or its
 * LOCAL section is empty or blank, and is read back afterwards. A failure that stops startup is
 * thrown as a StartupError carrying the text to show. After reading, the connection is reset to
 * Local with no host until sign-on.
 */
#include "data/load_local_settings.h"

#include "common/ascii_case.h"
#include "data/folder_name_check.h"
#include "data/local_settings_file.h"
#include "data/startup_error.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace verda {

namespace {

std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    // Only the first occurrence is replaced; text without the placeholder comes back unchanged.
    const auto at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// An empty vector counts as all blank, since all_of is true on no elements.
bool AllBlank(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return TrimBlanks(line).empty(); });
}

/// Writes a fresh local settings file. The accounting system shares it, so
/// a file without the database account is never written: without one the
/// program refuses to start.
void WriteDefaultFile(LocalSettingsFile& file, const DbAccount& account,
                      const std::string& componentTitle) {
    // Checked before writing, so no file is created unless both user and password are present.
    if (account.user.empty() || account.password.empty()) {
        throw StartupError(Replace("データベースの接続アカウントが見つからないため\r%s"
                                   "を終了します。\r"
                                   "プログラムのフォルダにDbAccount.iniがあるか確認してください。",
                                   "%s", ShownComponentTitle(componentTitle)));
    }
    try {
        // Any exception from the write becomes a StartupError; the cause itself is not kept.
        file.writeSettings(1);
    } catch (const std::exception&) {
        throw StartupError(Replace("アプリケーションの初期設定がおこなわれていないため\r%s"
                                   "を終了します。",
                                   "%s", ShownComponentTitle(componentTitle)));
    }
}

} // namespace

void LoadLocalSettings(const LocalSettingsSource& source, AppContext& context) {
    context.componentTitle.clear();
    AppFolders& folders = context.appFolders;
    ConnectionSettings& settings = context.connectionSettings;

    folders.windowsUserName = UserName();
    folders.machineName = ComputerName();

    folders.programFolder = WithoutTrailingSeparator(source.programFolder);
    // The installation folder is the parent of the program folder; print, help and sql sit below
    // it.
    folders.installationFolder = ParentFolder(folders.programFolder);
    folders.printFolder = JoinPath(folders.installationFolder, "print");
    folders.helpFolder = JoinPath(folders.installationFolder, "help");
    folders.sqlFolder = JoinPath(folders.installationFolder, "sql");

    std::string commonData = CommonAppDataFolder();
    // The program folder stands in when the common data folder cannot be found; startup stops only
    // when both are empty.
    if (commonData.empty()) {
        commonData = folders.programFolder;
    }
    if (commonData.empty()) {
        throw StartupError(Replace("アプリケーションの初期化に失敗しました。\r%sを終了します。\r"
                                   "データフォルダの取得に失敗しました。",
                                   "%s", ShownComponentTitle(context.componentTitle)));
    }
    folders.dataFolder = JoinPath(commonData, source.homeDir);
    // The local settings file keeps paths below this folder (the system
    // folder of the standalone kind) in Shift-JIS: a character that does not
    // come back from it would leave the programs looking for another folder.
    if (const std::string problem =
            SettingsFolderProblem("財務システムの共通データフォルダ", folders.dataFolder);
        !problem.empty()) {
        throw StartupError(problem);
    }

    folders.iniFolder = JoinPath(folders.dataFolder, "ini");
    folders.logFolder = JoinPath(folders.dataFolder, "log");
    folders.workFolder = JoinPath(folders.dataFolder, "temp");
    folders.systemTempFolder = TempFolder();
    folders.windowsSystemFolder = SystemFolder();
    std::string documents = DocumentsFolder();
    if (documents.empty()) {
        documents = folders.programFolder;
    }
    folders.userDocumentsFolder = JoinPath(documents, source.homeDir);
    folders.eChoboWorkFolder = JoinPath(folders.systemTempFolder, source.eChoboDataDir);
    settings.systemFolder = ToNativePath(JoinPath(folders.dataFolder, "data"));
    context.currentDataSet.dataFolder.clear();
    // These are defaults until the file is read; the file's HOSTNAME, USER and PASSWORD overwrite
    // them below.
    settings.host = folders.machineName;
    settings.user = source.account.user;
    settings.password = source.account.password;
    settings.goGlobal = false;
    settings.group = false;

    // These four folders are created on every start; dataFolder, which holds the settings file, is
    // not in this list.
    for (const std::string* folder : {&folders.iniFolder, &folders.logFolder, &folders.workFolder,
                                      &folders.userDocumentsFolder}) {
        CreateFolders(*folder);
    }

    folders.settingsFile = JoinPath(folders.dataFolder, source.appName + ".ini");
    LocalSettingsFile file(folders.settingsFile, settings, source.account);
    if (!FileExists(folders.settingsFile)) {
        WriteDefaultFile(file, source.account, context.componentTitle);
    }

    IniFile ini(folders.settingsFile);
    const std::vector<std::string> local = ini.readSectionValues("LOCAL");
    // A missing, empty or blank LOCAL section is rewritten from defaults, and the file is reopened
    // so the new values are read.
    if (local.empty() || AllBlank(local)) {
        WriteDefaultFile(file, source.account, context.componentTitle);
        ini = IniFile(folders.settingsFile);
    }

    settings.host = ini.readString("LOCAL", "HOSTNAME");
    // Only the text YES, in any case, turns these flags on; any other or missing value leaves them
    // off.
    settings.goGlobal = AsciiUpper(ini.readString("LOCAL", "GOGLOBAL")) == "YES";
    settings.group = AsciiUpper(ini.readString("LOCAL", "GROUP")) == "YES";
    settings.systemFolder = ToNativePath(ini.readString("LOCAL", "SYSDIR"));
    settings.user = AsciiUpper(ini.readString("LOCAL", "USER"));
    settings.password = AsciiLower(ini.readString("LOCAL", "PASSWORD"));

    // The connection kind is chosen only at sign-on; until then it is local.
    settings.kind = ConnectionKind::Local;
    // Host and the global flag read above are cleared again, and groupNumber 10000 is kept until
    // sign-on.
    settings.host.clear();
    settings.goGlobal = false;
    settings.groupNumber = 10000;
}

} // namespace verda
