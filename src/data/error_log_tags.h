#pragma once

/// The tags of the error log (ErrFbAccess.log, see data/db_error_reporter.h):
/// each names the step that failed in the words the accounting system's own
/// programs use in the same log, so that one log reads alike whichever program
/// wrote it. Every tag this program writes is listed here with what failed;
/// code names a tag only through this table.
namespace verda::error_log_tag {

/// The sign-on's reading of the operator and its checks.
inline constexpr const char* kSignOn = "TLogonBox.OKBtnClick";
/// Connecting the system database.
inline constexpr const char* kSystemDatabaseConnect = "TDM.fnAccDefConnected";
/// Connecting a data set's database.
inline constexpr const char* kDataSetConnect = "TDM.fnAccDatConnected";
/// Counting the other connections to a data set's database.
inline constexpr const char* kConnectionCount = "TDM.AccDatInConnection";
/// Reading the system variables (SYSREG).
inline constexpr const char* kSystemVariables = "TDM.funcGetSysReg";
/// Reading the operator's settings (SYSDEF).
inline constexpr const char* kOperatorSettingsRead = "TDM.fnGetSysDef";
/// Writing the operator's settings (SYSDEF).
inline constexpr const char* kOperatorSettingsWrite = "TDM.fnPutSysDef";
/// Deleting the operator's sign-on record.
inline constexpr const char* kSignOnRecordDelete = "TDM.DeleteLogonInfo";
/// Reading a data set's basic settings (ACCDEF1).
inline constexpr const char* kBasicSettings = "TDM.fnGetAccInfo";
/// Reading whether the data set uses facilities.
inline constexpr const char* kFacilityUse = "TDM.fnGetExistsOpeDefSisetu";
/// Reading a data set's database version.
inline constexpr const char* kDatabaseVersion = "TDM.fnGetDataBaseVer";
/// A file operation of the database server's file procedures.
inline constexpr const char* kServerFileOperation = "TDM.ServerFileOperation";
/// The backup of a data set's database.
inline constexpr const char* kBackup = "TDM.BackupFDB";
/// The restore of a data set's database.
inline constexpr const char* kRestore = "TDM.RestoreFDB";
/// Writing a data set's state (state file or data list row).
inline constexpr const char* kDataSetStateUpdate = "TDM.UpdateDataInfomation";
/// Reading a data set's state file.
inline constexpr const char* kDataSetStateRead = "TDataInfomation.GetDataInfoRec";
/// Reading a data set's lock and facts on a database server.
inline constexpr const char* kLockState = "TDataInfomation.ReadIniFile";
/// Reading the operator's search conditions.
inline constexpr const char* kSearchConditionRead = "TDataListKensakuBox.SelectRecord";
/// Writing the operator's search conditions.
inline constexpr const char* kSearchConditionWrite = "TDataListKensakuBox.UpdateRecord";
/// Writing the data selection's sort order.
inline constexpr const char* kSortOrderWrite = "TDataListKensakuBox.UpdateRecordSortField";
/// Reading the data places of the client/server kinds.
inline constexpr const char* kDataPlaces = "TDataPlaceBox.LoadDataPlace";
/// Clearing a data set's state.
inline constexpr const char* kStateClearing = "TDataSentakuBox.ClearDataState";
/// Refreshing the data list's rows from their data sets.
inline constexpr const char* kDataListRefresh = "TDataSentakuBox.DataListRefresh";
/// Loading the operator's data list.
inline constexpr const char* kDataListLoad = "TDataSentakuListCtl.Execute";
/// Listing the data list's folders.
inline constexpr const char* kDataListFolders = "TDataSentakuListCtl.GetLocalPathToData";
/// Reading one row of the data list.
inline constexpr const char* kDataListRowRead = "TDataSentakuListCtl.GetDataListRecord";
/// Writing one row of the data list.
inline constexpr const char* kDataListRowWrite = "TDataSentakuListCtl.UpdateDataListRecord";
/// Reading the member rows of a merged data set.
inline constexpr const char* kDataListChildRead = "TDataSentakuListCtl.GetDataListChildRecord";
/// Writing a member row of a merged data set.
inline constexpr const char* kDataListChildWrite = "TDataSentakuListCtl.UpdateDataListChildRecord";
/// Deleting a member row of a merged data set.
inline constexpr const char* kDataListChildDelete = "TDataSentakuListCtl.DeleteDataListChildRecord";
/// Finding a shared data set's folder on the shared server.
inline constexpr const char* kSharedPath = "TDataSentakuListCtl.ConvLocalPathToSharePath";
/// Loading the shared server's list.
inline constexpr const char* kServerListLoad = "TDataSentakuListCtl.ServerExecute";
/// Writing one row of the shared server's list.
inline constexpr const char* kServerListRowWrite = "TDataSentakuListCtl.UpdateServerDataListRecord";
/// Writing a member row of the shared server's list.
inline constexpr const char* kServerListChildWrite =
    "TDataSentakuListCtl.UpdateServerDataListChildRecord";
/// The rebuild of a data set's database.
inline constexpr const char* kRebuild = "TDataSyosaiInfoBox.Rebuild";
/// Loading the statement of general business income.
inline constexpr const char* kStatementGeneral = "TKojinKessansyoIO.SelectIppan";
/// Loading the statement of real-estate income.
inline constexpr const char* kStatementRealEstate = "TKojinKessansyoIO.SelectFudosan";
/// Loading the statement of agricultural income.
inline constexpr const char* kStatementAgriculture = "TKojinKessansyoIO.SelectNougyou";
/// Loading a statement whose form is none of the three.
inline constexpr const char* kStatementLoad = "TKojinKessansyoIO.LoadStatement";

} // namespace verda::error_log_tag
