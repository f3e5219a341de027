/*
 * Runs the ODBC layer, CDatabase and CRecordset, against real SQLite files and a PostgreSQL
 * server, and checks the helpers that strip the "ODBC;" prefix and mask passwords. A test makes
 * its tables by running statements through record sets, opens a forward-only record set on an open
 * database, and walks it row by row to its end. Errors arrive as CDBException, whose text is
 * compared. A record set depends on its database: closing or reopening the database closes it.
 */
#include "platform/Database.h"
#include "support/PostgresCluster.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvane;

namespace {

// A SQLite database file made through the ODBC layer itself; the connect string names it.
class SqliteFile {
public:
    // Opens a database on a file in the object's own temporary folder and runs the statements in
    // order. The local CDatabase goes out of scope at the end, so a test opens its own connection
    // through Connect(). The object has to outlive that connection, because it owns the folder.
    explicit SqliteFile(const std::vector<std::string>& statements)
    {
        CDatabase database;
        EXPECT_TRUE(database.Open({}, false, false, Connect(), true));
        for (const std::string& sql : statements) {
            // A new record set for each statement, destroyed before the next one runs. CREATE and
            // INSERT go through Open just as a SELECT does.
            CRecordset run(&database);
            run.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        }
    }
    std::string Connect() const { return "DRIVER=SQLite3;Database=" + (m_folder / "data.db"); }

private:
    test::TempFolder m_folder;
};

// Collects rows from the current one to the end, so it leaves the record set at EOF and a second
// call would return nothing. Every value is read as text, whatever the column type.
std::vector<std::vector<std::string>> ReadAll(CRecordset& records)
{
    std::vector<std::vector<std::string>> rows;
    for (; !records.IsEOF(); records.MoveNext()) {
        std::vector<std::string> row;
        for (int i = 0; i < records.GetODBCFieldCount(); ++i) {
            std::string value;
            records.GetFieldValue(i, value);
            row.push_back(value);
        }
        rows.push_back(row);
    }
    return rows;
}

// Returns the text of the CDBException the action throws, or "" when it throws none. An exception
// with an empty text gives "(empty)", so that callers can take "" to mean success.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CDBException& error) {
        return error.m_strError.empty() ? "(empty)" : error.m_strError;
    }
    return {};
}

} // namespace

TEST(DatabaseTest, StripsTheClassLibraryPrefixInAnyCase)
{
    EXPECT_EQ(StripOdbcPrefix("ODBC;DSN=x"), "DSN=x");
    EXPECT_EQ(StripOdbcPrefix("odbc;DRIVER=SQLite3"), "DRIVER=SQLite3");
    EXPECT_EQ(StripOdbcPrefix("ODBC;"), "");
    EXPECT_EQ(StripOdbcPrefix("DSN=ODBC;"), "DSN=ODBC;");
    EXPECT_EQ(StripOdbcPrefix("ODBC"), "ODBC");
}

TEST(DatabaseTest, FindsThePasswordsOfAConnectStringAndMasksThem)
{
    struct Case {
        std::string connect;
        std::vector<std::string> secrets;
    };
    // A braced value is listed twice, as written and decoded: {a;b}}c} keeps its semicolon, and
    // its doubled brace stands for one, giving a;b}c. Blanks around key and value are trimmed, an
    // empty password gives no entry, and PWD as a value, in "UID=PWD", is not a key.
    const Case cases[] = {
        {"DSN=x;UID=me;PWD=s3cret", {"s3cret"}},
        {"uid=me; pwd = s3cret ;Database=d", {"s3cret"}},
        {"Password=abc;Other=1", {"abc"}},
        {"PWD={a;b}}c};UID=me", {"{a;b}}c}", "a;b}c"}},
        {"PWD=;UID=me", {}},
        {"UID=PWD;Database=pwd", {}},
        {"NoEquals", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectStringSecrets(c.connect), c.secrets) << c.connect;

    EXPECT_EQ(MaskSecrets("login s3cret failed: s3cret", {"s3cret"}), "login ******** failed: ********");
    // Both forms are needed, since the decoded a;b}c does not occur inside the braced text, where
    // the brace is doubled.
    EXPECT_EQ(MaskSecrets("PWD={a;b}}c} and a;b}c", {"{a;b}}c}", "a;b}c"}), "PWD=******** and ********");
    EXPECT_EQ(MaskSecrets("nothing here", {}), "nothing here");
}

TEST(DatabaseTest, ReadsEveryRowAndFieldFromASqliteFile)
{
    const std::string longText(10000, 'q');
    SqliteFile file({"CREATE TABLE t(id INTEGER, name TEXT, note TEXT)",
                     "INSERT INTO t VALUES(1, 'alpha', NULL), (2, 'b\xC3\xA9ta', 'x'), (3, '" + longText + "', '')"});
    CDatabase database;
    ASSERT_TRUE(database.Open({}, false, false, "ODBC;" + file.Connect(), true));
    CRecordset records(&database);
    records.Open(CRecordset::forwardOnly, "SELECT id, name, note FROM t ORDER BY id", CRecordset::readOnly);
    EXPECT_EQ(records.GetFieldNames(), (std::vector<std::string>{"id", "name", "note"}));
    // Fields in any order, by name in either case; NULL reads as "".
    std::string value;
    // Reading a field does not move the record set: after two reads out of order, ReadAll below
    // still begins with row 1.
    records.GetFieldValue("NOTE", value);
    EXPECT_EQ(value, "");
    records.GetFieldValue("name", value);
    EXPECT_EQ(value, "alpha");
    EXPECT_EQ(ReadAll(records), (std::vector<std::vector<std::string>>{
                                    {"1", "alpha", ""}, {"2", "b\xC3\xA9ta", "x"}, {"3", longText, ""}}));
    EXPECT_TRUE(records.IsEOF());
    // ReadAll has run past the last row, so there is no current row and the read has to raise an
    // error instead of handing back an old value.
    EXPECT_FALSE(ErrorOf([&] { records.GetFieldValue("id", value); }).empty());
}

TEST(DatabaseTest, AStatementWithoutRowsIsAtItsEndAtOnce)
{
    SqliteFile file({"CREATE TABLE t(id INTEGER)"});
    CDatabase database;
    ASSERT_TRUE(database.Open({}, false, false, file.Connect(), true));
    CRecordset records(&database);
    records.Open(CRecordset::forwardOnly, "SELECT id FROM t", CRecordset::readOnly);
    EXPECT_TRUE(records.IsOpen());
    EXPECT_TRUE(records.IsEOF());
    // Moving on at the end is allowed and changes nothing.
    records.MoveNext();
    EXPECT_TRUE(records.IsEOF());
}

TEST(DatabaseTest, ErrorsCarryTheDriversTextAndLeaveNothingOpen)
{
    SqliteFile file({"CREATE TABLE t(id INTEGER)"});
    CDatabase database;
    // The error has to name the driver that was asked for, and the failed Open must leave the
    // database closed.
    EXPECT_NE(ErrorOf([&] { database.Open({}, false, false, "DRIVER=NoSuchDriver;PWD=hidden", true); })
                  .find("NoSuchDriver"),
              std::string::npos);
    EXPECT_FALSE(database.IsOpen());

    // A record set may be constructed on a closed database; only its Open fails.
    CRecordset closedRecords(&database);
    EXPECT_FALSE(ErrorOf([&] { closedRecords.Open(CRecordset::forwardOnly, "SELECT 1", CRecordset::readOnly); }).empty());

    ASSERT_TRUE(database.Open({}, false, false, file.Connect(), true));
    CRecordset records(&database);
    EXPECT_NE(ErrorOf([&] { records.Open(CRecordset::forwardOnly, "SELECT * FROM missing", CRecordset::readOnly); })
                  .find("no such table: missing"),
              std::string::npos);
    EXPECT_FALSE(records.IsOpen());
    // A bare table name is not turned into a statement.
    EXPECT_FALSE(ErrorOf([&] { records.Open(CRecordset::forwardOnly, "t", CRecordset::readOnly); }).empty());

    // The same record set opens normally after two failed attempts, so a failure leaves no state
    // behind that blocks it.
    records.Open(CRecordset::forwardOnly, "SELECT 7 AS seven", CRecordset::readOnly);
    std::string value;
    EXPECT_EQ(ErrorOf([&] { records.GetFieldValue("eight", value); }), "The record set has no field named \"eight\".");
}

TEST(DatabaseTest, OpeningAgainOrClosingClosesTheRecordSetsOnIt)
{
    SqliteFile file({"CREATE TABLE t(id INTEGER)", "INSERT INTO t VALUES(1), (2)"});
    CDatabase database;
    ASSERT_TRUE(database.Open({}, false, false, file.Connect(), true));
    CRecordset records(&database);
    records.Open(CRecordset::forwardOnly, "SELECT id FROM t", CRecordset::readOnly);
    ASSERT_FALSE(records.IsEOF());

    // Opening an open database first closes the old connection, and with it the record set that
    // was on its first row. That record set then reports EOF, so a loop over it stops.
    ASSERT_TRUE(database.Open({}, false, false, file.Connect(), true));
    EXPECT_FALSE(records.IsOpen());
    EXPECT_TRUE(records.IsEOF());

    // The record set still points at the same CDatabase and can be opened again on the new
    // connection.
    records.Open(CRecordset::forwardOnly, "SELECT id FROM t", CRecordset::readOnly);
    database.Close();
    EXPECT_FALSE(records.IsOpen());
    EXPECT_FALSE(database.IsOpen());
}

TEST(DatabaseTest, ReadsFromAPostgresServerAsAPasswordUser)
{
    test::PostgresCluster cluster;
    // An ASSERT, because nothing below makes sense unless the server started; the comparison
    // prints the cluster's own message on failure.
    ASSERT_EQ(cluster.Error(), "");
    CDatabase database;
    ASSERT_TRUE(database.Open({}, false, false, "ODBC;" + cluster.ConnectString(cluster.Password()), true));
    for (const char* sql : {"CREATE TABLE takes(id INTEGER, name TEXT)",
                            "INSERT INTO takes VALUES (1, 'take1'), (2, NULL), (3, 'take3')"}) {
        CRecordset run(&database);
        run.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    }
    CRecordset records(&database);
    records.Open(CRecordset::forwardOnly, "SELECT id, name FROM takes ORDER BY id", CRecordset::readOnly);
    // The NULL name of row 2 reads as "", just as it does from SQLite.
    EXPECT_EQ(ReadAll(records),
              (std::vector<std::vector<std::string>>{{"1", "take1"}, {"2", ""}, {"3", "take3"}}));

    // A wrong password fails with the server's text, which holds neither password.
    CDatabase refused;
    // The wrong password is a distinctive string, so that finding it in the error could only mean
    // that it came from the connect string.
    const std::string error = ErrorOf([&] { refused.Open({}, false, false, cluster.ConnectString("wrong-Zq7x"), true); });
    EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
    EXPECT_EQ(error.find("wrong-Zq7x"), std::string::npos);
    EXPECT_EQ(error.find(cluster.Password()), std::string::npos);
}
