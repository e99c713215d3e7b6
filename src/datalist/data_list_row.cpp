/*
 * Turns a fetched database row into an in-memory data list row, and hangs member rows under their
 * top rows. ReadDataListColumns copies each stored column, reading every text column with the
 * chosen strictness. AttachToParent places a member under the loaded top row that shares its REC.
 */
#include "datalist/data_list_row.h"

#include "db/statement.h"

namespace verda {

DataListRow ReadDataListColumns(const Statement& st, bool child, RowTextReading reading) {
    // Every text column goes through this one choice of lenient or strict getter. Integer and date
    // columns are read the same way in both modes.
    const auto text = [&](const char* column) {
        return reading == RowTextReading::Lenient ? st.getTextLenient(column) : st.getText(column);
    };
    DataListRow row;
    row.REC = st.getInt("REC");
    // ROWNO is read only for a child, so a top-row query need not select it. Top rows keep 0.
    row.ROWNO = child ? st.getInt("ROWNO") : 0;
    row.ENTTEXT = text("ENTTEXT");
    row.SHOUGOU = text("SHOUGOU");
    row.PASNAME = text("PASNAME");
    row.NETDRIVE = st.getInt("NETDRIVE");
    row.DATATYPE = st.getInt("DATATYPE");
    row.CODETYPE = st.getInt("CODETYPE");
    row.NENDO = st.getInt("NENDO");
    row.KISHU = st.getDate("KISHU");
    row.KIMATU = st.getDate("KIMATU");
    row.DATALOCK = st.getInt("DATALOCK");
    row.KYOYULOCK = st.getInt("KYOYULOCK");
    row.TANTOU = st.getInt("TANTOU");
    row.VER_MAJOR = st.getInt("VER_MAJOR");
    row.VER_MINOR1 = st.getInt("VER_MINOR1");
    row.VER_MINOR2 = st.getInt("VER_MINOR2");
    row.VER_TEXT = text("VER_TEXT");
    row.UPDATE_LOCK = st.getInt("UPDATE_LOCK");
    // Only the low byte of the stored code is kept: 266 becomes 10, which is Dispersed.
    row.GASSAN = MergeKindFromCode(st.getInt("GASSAN"));
    row.DATACODE = text("DATACODE");
    row.DATA_STATUS = static_cast<std::uint8_t>(st.getInt("DATA_STATUS"));
    row.YOBI1 = text("YOBI1");
    row.YOBI2 = text("YOBI2");
    row.YOBI3 = text("YOBI3");
    return row;
}

// A linear search where the first top row with a matching REC wins. The child is copied in, so
// members end up in the order they are passed. childCount is set from children.size() so the two
// always agree.
void AttachToParent(DataListEntries& rows, const DataListRow& child) {
    for (DataListEntry& parent : rows) {
        if (parent.row.REC == child.REC) {
            parent.children.push_back(child);
            parent.childCount = static_cast<std::int32_t>(parent.children.size());
            return;
        }
    }
}

} // namespace verda
