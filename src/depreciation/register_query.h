#pragma once

#include <array>
#include <string>
#include <string_view>

namespace verda {

/// The per-asset read of the fixed-asset register: every column the
/// calculation needs (and the rest of the row), with the integer parameter
/// `REC`. Columns are taken from the result by name; JIGYOUWARIAI_NEW comes
/// back as JIGYOUWARIAI. The register is never written.
inline constexpr std::array<std::string_view, 8> kAssetQueryLines = {
    "SELECT REC,SCODE,KANRI,KCODE,HCODE,BCODE,MEISYOU,SURYO,JYOKYO,GSKAHI,GSHOUHOU,GSSISANZEI,",
    "SYUTODATE,SYUTOSWK,SIHAKCODE,SIHAHCODE,KOUNYUTAXCODE,KOUNYUKIN,KOUNYUTAX,KOUNYUTAXCALCU,"
    "ISINPKOUNYUTAX,SYUTOKIN,ISINPSYUTOKIN,",
    "KISYUMISYOUKIN,KISOKIN,ISINPKISOKIN,TAIYOUYY,SYOURITU,ISINPSYOURITU,",
    "JYOBAI,GENSYODATE,GENSYOSWK,SYUNYUKCODE,SYUNYUHCODE,BAIKYAKUTAXCODE,BAIKYAKUKIN,BAIKYAKUTAX,"
    "BAIKYAKUTAXCALCU,ISINPBAIKYAKUTAX,",
    "SYOUKIKANSTR,SYOUKIKANEND,ISINPSYOUKIKAN,FUTUSYOUKIN,ISINPFUTUSYOUKIN,WARISYOUKIN,SYOUKINKEI,"
    "MATUMISYOUKIN,TEKIYO,TRANSKBN,ZANKAHOSYOUGAKU,JIGYOUWARIAI_NEW AS JIGYOUWARIAI,",
    "KAITEISYUTOKUKAGAKU,KAITEISYUTOKUKAGAKU_INPUT,ISINPKAITEISYUTOKUKAGAKU,TEIRITU250,TEIRITU200,"
    "TAIYONENSU200,SYUTOKUKAGAKUCHOSEI",
    "FROM KS_SISAN",
    "WHERE REC=:REC",
};

/// The lines of kAssetQueryLines joined by line breaks.
std::string AssetQuerySql();

/// The whole register in one query: the per-asset query's columns for every
/// row, in the order of management number and record number, with two flags
/// that let a reader count while it reads: LISTED_ASSET (1 where GSHOUHOU<>5)
/// and SMALL_IN_PERIOD (1 for a small asset acquired between the date
/// parameters KIKAN1 and KIKAN2).
std::string RegisterListingSql();

} // namespace verda
