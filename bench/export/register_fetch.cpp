// The floor under the export: a bare fetch of the register through the client
// library, with nothing made of the rows. It attaches as the export does
// (embedded engine or "host:path", connection character set SJIS_0208),
// prepares the SQL of a file, fetches every row into the statement's buffer
// and detaches; nothing is converted, formatted or written.
//
//     register_fetch DATABASE USER PASSWORD SQL-FILE

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    using namespace verda;
    if (argc != 5) {
        std::fprintf(stderr, "usage: register_fetch DATABASE USER PASSWORD SQL-FILE\n");
        return 2;
    }
    try {
        std::ifstream file(argv[4]);
        std::stringstream sql;
        sql << file.rdbuf();
        std::string text = sql.str();
        // The script of isql ends its statement with ";".
        while (!text.empty() && (text.back() == ';' || text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        ConnectParams params;
        params.user = argv[2];
        params.password = argv[3];
        Attachment db;
        db.attach(argv[1], params);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, text);
        st.open();
        long rows = 0;
        while (st.fetch()) {
            ++rows;
        }
        tr.commit();
        db.detach();
        std::printf("%ld\n", rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "register_fetch: %s\n", e.what());
        return 1;
    }
    return 0;
}
