#pragma once

#include <string>
#include <string_view>

namespace verda {

struct AppContext;
class DataSetSession;
class DataSetSettingsReader;
class SharedDataTransfer;
class UserInteraction;

/// Where one pass of opening the chosen data set ended.
enum class OpenStep {
    /// Connected, marked in use, basic settings read, rights and data
    /// version accepted.
    Opened,
    /// The folder's shared path could not be worked out; the question names
    /// the registered folder that stops the data list's comparisons when
    /// that is the cause (ListedFolderProblem).
    PathNotConverted,
    /// A shared data set is not ready on this computer; the receive has
    /// shown its warning.
    SharedNotReady,
    /// The data set's database could not be connected (the connection
    /// reported why).
    NotConnected,
    /// The basic settings could not be read (reported); it was closed again.
    NoBasicSettings,
    /// The operator has no rights on the data set; it was closed again.
    NoRights,
    /// The data version is below the minimum; it was closed again.
    OldDataVersion,
    /// A fatal database error was reported on the way (the connection to
    /// the database server was lost, or the engine failed its consistency
    /// check): the program ends, no question is asked. A data set that was
    /// connected was closed again.
    FatalDatabaseError,
};

/// The outcome of one pass: the step and, for the refusals after which the
/// wizard offers the data selection again, the question it asks (OK/Cancel)
/// with "\r" line breaks. The batch program ends with the question's first
/// sentence instead.
struct OpenPassResult {
    OpenStep step = OpenStep::Opened;
    std::string question;

    bool opened() const { return step == OpenStep::Opened; }
};

/// One pass of opening the data set of the current data folder, after the
/// data selection chose it: converts the folder to its shared path, receives
/// the shared data (with the context's automation flag),
/// then under the progress window "接続中" connects the data set marking it
/// in use (the context's data-set-open flag follows the connection), reads
/// its basic settings (readDataSetSettings), checks the operator's rights
/// (operatorMayUseDataSet) and the data version (readDataVersion, kept in
/// the current data set, against minimumVersion). A data set refused for its
/// basic settings, rights or version is closed with its usage status written; after any
/// refusal from the connection on, the shared data are stored back. A fatal
/// database error reported during any of these steps ends the pass with
/// FatalDatabaseError, whatever the step would have concluded from the
/// failed read (a data version read over a lost connection is no old data
/// version). The questions are not asked here: the caller decides what
/// follows.
OpenPassResult OpenChosenDataSet(AppContext& context, DataSetSession& dataSets,
                                 DataSetSettingsReader& settingsReader,
                                 SharedDataTransfer& sharedData, UserInteraction& ui,
                                 std::string_view minimumVersion);

} // namespace verda
