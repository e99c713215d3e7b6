// The floor under the export: a bare fetch of the register through the client
// library, with nothing made of the rows. For each database in turn it
// attaches as the export does (embedded engine or "host:path", connection
// character set SJIS_0208), prepares the SQL of a file, fetches every row
// into the statement's buffer and detaches; nothing is converted, formatted
// or written. Prints the number of rows fetched.
//
//     register_fetch USER PASSWORD SQL-FILE DATABASE...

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
    if (argc < 5) {
        std::fprintf(stderr, "usage: register_fetch USER PASSWORD SQL-FILE DATABASE...\n");
        return 2;
    }
    try {
        std::ifstream file(argv[3]);
        std::stringstream sql;
        sql << file.rdbuf();
        std::string text = sql.str();
        // The script of isql ends its statement with ";".
        while (!text.empty() && (text.back() == ';' || text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        ConnectParams params;
        params.user = argv[1];
        params.password = argv[2];
        long rows = 0;
        for (int i = 4; i < argc; ++i) {
            Attachment db;
            db.attach(argv[i], params);
            Transaction tr(db, TransactionKind::ReadCommitted);
            tr.start();
            Statement st(tr, text);
            st.open();
            while (st.fetch()) {
                ++rows;
            }
            tr.commit();
            db.detach();
        }
        std::printf("%ld\n", rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "register_fetch: %s\n", e.what());
        return 1;
    }
    return 0;
}
