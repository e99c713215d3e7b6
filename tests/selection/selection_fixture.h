/*
 * Builds on the accounting fixture an installation of the chosen kind and folder naming whose
 * system database is created and connected in SetUp. Tests can then write data-list rows straight
 * into it and build the selection's models over the fixture's data module. addRows and queryInt
 * each run their own transaction on the system database file. services() builds one
 * SharedDataTransfer and one SelectionServices bundle on first use and reuses them, while the
 * other factories return a new object on every call. TearDown drops the cached pair before the
 * base fixture tears down.
 */
#pragma once

#include "data/accounting_fixture.h"
#include "datalist/data_list.h"
#include "datalist/data_list_row_refresh.h"
#include "datalist/data_set_rebuild.h"
#include "datalist/search_condition_table.h"
#include "datalist/server_data_list.h"
#include "datalist/shared_transfers.h"
#include "datasets/data_folder_check.h"
#include "datasets/shared_copy.h"
#include "datasets/shared_data.h"
#include "db/statement.h"
#include "selection/selection_services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace verda::test {

/// One DATALIST or CHILD_DATALIST row written by a test.
struct ListRow {
    // Record number. When pasName is empty it also picks the row's folder through folderOf.
    std::int32_t rec = 0;
    std::string name;
    std::string code;
    std::int32_t dataType = 2;
    std::int32_t codeType = 1;
    std::int32_t fiscalYear = 1;
    std::int32_t major = 9;
    std::int32_t minor1 = 1;
    std::string pasName;
    std::int32_t netDrive = 0;
    std::int32_t shareLock = 0;
    std::int32_t mergeKind = 0;
    std::int32_t rowNo = 0; ///< above 0: a CHILD_DATALIST row
    // Both period dates are written only for a row with a name. They must then parse as dates,
    // because addRows dereferences the parse result.
    std::string periodStart = "2024/01/01";
    std::string periodEnd = "2024/12/31";
};

/// An installation with a system database whose data list the tests fill.
class SelectionFixture : public AccountingFixture {
protected:
    explicit SelectionFixture(Kind kind = Kind::Standalone,
                              FolderNaming naming = FolderNaming::Plain)
        : AccountingFixture(kind, naming) {}

    // Order matters: the system database must exist before the connection opens, and the operator
    // settings are read over that connection. A failing step stops SetUp through ASSERT_TRUE.
    void SetUp() override {
        AccountingFixture::SetUp();
        makeSystemDatabase();
        ASSERT_TRUE(dm->connections().connectSystemDatabase());
        ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    }

    // Inserts every row in one transaction on the system database file. A positive rowNo switches
    // the table to CHILD_DATALIST and adds ROWNO to both the column list and the value list, so
    // the two lists stay aligned.
    void addRows(std::initializer_list<ListRow> rows) {
        run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
            for (const ListRow& r : rows) {
                const bool child = r.rowNo > 0;
                Statement st(tr, std::string(child ? "INSERT INTO CHILD_DATALIST(REC,ROWNO,"
                                                   : "INSERT INTO DATALIST(REC,") +
                                     "GROUPID,ENTTEXT,SHOUGOU,DATACODE,DATATYPE,CODETYPE,NENDO,"
                                     "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,PASNAME,NETDRIVE,"
                                     "KYOYULOCK,GASSAN,KISHU,KIMATU) VALUES(:REC," +
                                     (child ? ":ROWNO," : "") +
                                     ":GROUPID,:ENTTEXT,:SHOUGOU,:DATACODE,:DATATYPE,:CODETYPE,"
                                     ":NENDO,:MAJ,:MIN1,0,:VT,:PASNAME,:NETDRIVE,:KYOYULOCK,"
                                     ":GASSAN,:KISHU,:KIMATU)");
                st.setInt("REC", r.rec);
                if (child) {
                    st.setInt("ROWNO", r.rowNo);
                }
                // Every row takes its group number from the context's connection settings rather
                // than from ListRow.
                st.setInt("GROUPID", context.connectionSettings.groupNumber);
                st.setText("ENTTEXT", r.name);
                // The trade name is derived from the name: "山田" gives "山田商店", and an empty name
                // leaves it empty.
                st.setText("SHOUGOU", r.name.empty() ? "" : r.name + "商店");
                st.setText("DATACODE", r.code);
                st.setInt("DATATYPE", r.dataType);
                st.setInt("CODETYPE", r.codeType);
                st.setInt("NENDO", r.fiscalYear);
                st.setInt("MAJ", r.major);
                st.setInt("MIN1", r.minor1);
                // The version text joins the two numbers, so the defaults major 9 and minor1 1
                // give "9.1". VER_MINOR2 is fixed at 0 in the SQL.
                st.setText("VT", std::to_string(r.major) + "." + std::to_string(r.minor1));
                // Without an explicit pasName the row points at the fixture's own data folder for
                // its rec.
                st.setText("PASNAME", r.pasName.empty() ? folderOf(r.rec) : r.pasName);
                st.setInt("NETDRIVE", r.netDrive);
                st.setInt("KYOYULOCK", r.shareLock);
                st.setInt("GASSAN", r.mergeKind);
                // A nameless row gets null period dates in place of the parsed ones.
                if (r.name.empty()) {
                    st.setNull("KISHU");
                    st.setNull("KIMATU");
                } else {
                    st.setDate("KISHU", *Date::parse(r.periodStart));
                    st.setDate("KIMATU", *Date::parse(r.periodEnd));
                }
                st.execute();
            }
        });
    }

    // The parts of the data selection over the fixture's services.

    /// The services the data selection's models are built on.
    const SelectionServices& services() {
        // Built before the bundle, which is handed *sharedData_. TearDown drops the two in the
        // reverse order.
        if (!sharedData_) {
            sharedData_ = std::make_unique<SharedDataTransfer>(context, dm->connections(),
                                                               dm->maintenance(), dm->errors(), ui);
        }
        // Built on the first call only. Later calls return the same bundle, so every model a test
        // builds through services() shares one SharedDataTransfer.
        if (!services_) {
            services_.emplace(SelectionServices{
                context, dm->connections(), dm->errors(), dm->variables(), dm->operatorSession(),
                dm->maintenance(), dm->settingsReader(), *dataSets, *sharedData_});
        }
        return *services_;
    }
    SharedDataTransfer& sharedData() {
        // Called only so that sharedData_ exists before it is dereferenced.
        services();
        return *sharedData_;
    }
    // These factories each return a new object over the data module's connections; nothing here is
    // cached.
    DataList dataList() {
        return DataList(context, dm->connections(), dm->errors(), dm->operatorSession());
    }
    ServerDataList serverList() {
        return ServerDataList(context, dm->connections(), dm->stateFile(), dm->errors(),
                              dm->operatorSession());
    }
    SearchConditionTable conditionTable(std::int32_t listType) {
        return SearchConditionTable(context, dm->connections(), dm->errors(), listType);
    }
    DataListRowRefresher rowRefresher(DataList& list) {
        return DataListRowRefresher(context, dm->connections(), dm->maintenance(), *dataSets, list);
    }
    SharedCopies copies() {
        return SharedCopies(context, dm->connections(), *dataSets, dm->errors(), ui);
    }
    DataFolderChecks folderChecks() {
        return DataFolderChecks(context, dm->connections(), dm->maintenance(), *dataSets, ui);
    }
    RebuildServices rebuildServices() {
        return {context, dm->connections(), dm->maintenance(), dm->stateFile(), dm->errors()};
    }
    /// The shared transfers of a list, with their own copies and server list.
    struct Transfers {
        // Members are initialised in declaration order, so copies and serverList exist before
        // transfers is given them.
        Transfers(SelectionFixture& f, DataList& list)
            : copies(f.copies()), serverList(f.serverList()),
              transfers(f.context, f.dm->connections(), f.dm->maintenance(), *f.dataSets, copies,
                        serverList, list, f.ui) {}
        // Lets a test call the SharedTransfers methods as transfers->fetchShared(...).
        SharedTransfers* operator->() { return &transfers; }
        SharedCopies copies;
        ServerDataList serverList;
        SharedTransfers transfers;
    };
    /// The context's shared row transfers over a data list of its own.
    void installSharedRowTransfers() {
        InstallSharedRowTransfers(sharedData(), context, dm->connections(), dm->errors(),
                                  dm->operatorSession(), dm->maintenance(), *dataSets, ui);
    }

    // Releases the cached services before the base TearDown runs.
    void TearDown() override {
        services_.reset();
        sharedData_.reset();
        AccountingFixture::TearDown();
    }

    /// The registered folder of a row: <temp>/DATA/<rec>.
    std::string folderOf(std::int32_t rec) const {
        // The rec is not zero-padded: rec 5 gives <temp>/DATA/5.
        return (temp / ("DATA/" + std::to_string(rec))).string();
    }

    /// One integer of the system database.
    std::int64_t queryInt(const std::string& sql) {
        // Stays -1 when the query returns no row.
        std::int64_t value = -1;
        run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
            Statement st(tr, sql);
            st.open();
            if (st.fetch()) {
                // Reads the first column by the name the statement reports for it, so an unaliased
                // expression such as COUNT(*) works too.
                value = st.getInt64(st.columnName(0));
            }
            st.close();
        });
        return value;
    }

private:
    std::unique_ptr<SharedDataTransfer> sharedData_;
    // Empty until services() is first called, and reset in TearDown.
    std::optional<SelectionServices> services_;
};

} // namespace verda::test
