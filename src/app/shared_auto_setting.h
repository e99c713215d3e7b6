#pragma once

#include <string>

namespace verda {

/// The stored choice of the data selection's check box "共有データの取得と保管を
/// 自動化する": key "KYOYUAUTO" of section "DATASENTAKU" in the series
/// settings file "Verda.ini" of the ini folder (1 on). Off when the file or
/// the key is missing or unreadable.
bool ReadSharedAutoTransfer(const std::string& iniFolder);

/// Stores the choice; false when the file cannot be written.
bool WriteSharedAutoTransfer(const std::string& iniFolder, bool on);

} // namespace verda
