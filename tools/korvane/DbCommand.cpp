// korvane db SQL [FIELD...]: runs a query through the database layer and prints each record's fields, tab-separated,
// one record per line; a tab, a line end or a backslash inside a field is written as \t, \n, \r or \\, so that
// rows stay rows. The connect string comes from KORVANE_DB_CONNECT only, never from the command line, where
// process lists would show its password.
#include "Commands.h"

#include "platform/Database.h"

#include <cstdio>
#include <cstdlib>

using namespace korvane;

int RunDbCommand(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "usage: korvane db SQL [FIELD...]   (connect string in KORVANE_DB_CONNECT)\n");
        return 2;
    }
    if (args[0].find_first_not_of(" \t\r\n;") == std::string::npos) {
        std::fprintf(stderr, "korvane db: the statement is empty; give an SQL statement such as \"SELECT 1\"\n");
        return 2;
    }
    const char* connect = std::getenv("KORVANE_DB_CONNECT");
    if (!connect || !*connect) {
        std::fprintf(stderr, "korvane db: set KORVANE_DB_CONNECT to the ODBC connect string\n");
        return 2;
    }
    try {
        CDatabase database;
        if (!database.Open({}, false, false, connect, true)) {
            std::fprintf(stderr, "Database error: the driver did not connect\n");
            return 1;
        }
        CRecordset records(&database);
        records.Open(CRecordset::forwardOnly, args[0], CRecordset::readOnly);
        const std::vector<std::string> fields =
            args.size() > 1 ? std::vector<std::string>(args.begin() + 1, args.end()) : records.GetFieldNames();
        for (; !records.IsEOF(); records.MoveNext()) {
            std::string line;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                std::string value;
                records.GetFieldValue(fields[i], value);
                line += (i ? "\t" : "") + EscapedText(value);
            }
            std::printf("%s\n", line.c_str());
        }
    } catch (const CDBException& error) {
        std::fprintf(stderr, "Database error: %s\n", error.m_strError.c_str());
        return 1;
    }
    return 0;
}
