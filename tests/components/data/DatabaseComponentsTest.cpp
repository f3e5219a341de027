/*
 * Runs the database components as a wired chain against real ODBC drivers, SQLite in a temporary
 * folder and a PostgreSQL cluster. A push into the first component opens the connection, and a
 * push into the second runs a statement whose records travel through the loop to the field reader
 * and on to a text consumer that collects them. Pushes run left to right, while each component
 * pulls its inputs from the right-hand side's callers back to the source. Statements need an
 * earlier successful open, and errors are gathered as message texts that the tests take and
 * compare.
 */
#include "components/data/DatabaseComponents.h"
#include "registry/ConnectionKind.h"
#include "support/PostgresCluster.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// DataBase -> Query -> record loop -> Get Fields -> a text consumer that pulls the field at every push, as a
// schematic wires them; one source answers the connect string, the statement and the field name.
struct Chain {
    // Builds the components and wires them inside the builder, which owns them and so must outlive
    // the chain. Type 354 serves as the record loop here, although the factory test lists its
    // display name as "Message Box".
    explicit Chain(SchematicBuilder& s)
        : database(s.Create(351)), query(s.Create(352)), loop(s.Create(354)), fields(s.Create(353)),
          source(s.Add({}, {kKindString, kKindString, kKindString})), opened(s.Add({kKindBoolean}, {})),
          text(s.Add({kKindString}, {}))
    {
        s.Link(source, 0, database, 0);
        s.Link(database, 0, query, 0);
        s.Link(source, 1, query, 1);
        s.Link(query, 0, loop, 0);
        s.Link(loop, 0, fields, 0);
        s.Link(source, 2, fields, 1);
        s.Link(database, 1, opened, 0);
        s.Link(fields, 1, text, 0);
        // The callback keeps the address of this Chain, so the object must not be copied or moved
        // while pushes can still arrive. The field is pulled during the push, while the loop still
        // stands on that record.
        text.m_onTrigger = [this](int wave, int) { values.push_back(text.m_inputs[0]->R2L_GetString(wave)); };
    }
    // Sets the connect string, pushes input 1 of the database and reads the result from output 1.
    // The string must be set first, because the database pulls it through input 0 during the push.
    bool Open(const std::string& connect)
    {
        source.m_strings[0] = connect;
        database.L2R_TriggerId(1, 1);
        return database.R2L_GetBoolean(2, 1);
    }
    // Pushes input 2 of the query and returns the field values collected meanwhile, one for each
    // text push. The whole chain runs inside that call, so the list is complete when it returns.
    std::vector<std::string> Run(const std::string& sql, const std::string& field)
    {
        source.m_strings[1] = sql;
        source.m_strings[2] = field;
        // Without this, rows of the previous statement would stay in front of the new ones.
        values.clear();
        query.L2R_TriggerId(3, 2);
        return values;
    }

    CInstCustom& database;
    CInstCustom& query;
    CInstCustom& loop;
    CInstCustom& fields;
    TestComponent& source;
    TestComponent& opened;
    TestComponent& text;
    std::vector<std::string> values;
};

std::string SqliteConnect(const TempFolder& folder)
{
    return "DRIVER=SQLite3;Database=" + (folder / "takes.db");
}

// Runs the statements in order and drops their results. Errors do not stop the loop; they show up
// only as message texts.
void Execute(Chain& chain, const std::vector<std::string>& statements)
{
    for (const std::string& sql : statements)
        chain.Run(sql, "");
}

} // namespace

TEST(DatabaseComponentsTest, TheChainDeliversEachRowsFieldInOrder)
{
    QuietMessages quiet;
    SchematicBuilder s;
    TempFolder folder;
    Chain chain(s);
    chain.database.Initialise();
    // Initialise pushes the open flag once while it is still false, and the database output
    // already gives an object although nothing is open.
    EXPECT_EQ(chain.opened.Count("L2R_TriggerId"), 1);
    EXPECT_FALSE(chain.database.R2L_GetBoolean(1, 1));
    EXPECT_NE(chain.database.R2L_GetDataBase(1, 0), nullptr);

    // The "ODBC;" prefix is optional and may be in either case: other tests open without it or
    // with "odbc;".
    ASSERT_TRUE(chain.Open("ODBC;" + SqliteConnect(folder)));
    EXPECT_EQ(chain.opened.Count("L2R_TriggerId"), 2);
    Execute(chain, {"CREATE TABLE takes(id INTEGER, name TEXT)",
                    "INSERT INTO takes VALUES (1, 'take1'), (2, NULL), (3, 'take\xC3\xA9')"});
    // A NULL field still causes a push and arrives as an empty string, so three rows give three
    // values.
    EXPECT_EQ(chain.Run("SELECT id, name FROM takes ORDER BY id", "name"),
              (std::vector<std::string>{"take1", "", "take\xC3\xA9"}));
    EXPECT_EQ(chain.Run("SELECT id, name FROM takes ORDER BY id DESC", "id"), (std::vector<std::string>{"3", "2", "1"}));
    // No rows: the record set is pushed once and the loop pushes nothing.
    EXPECT_TRUE(chain.Run("SELECT name FROM takes WHERE id > 10", "name").empty());
    EXPECT_EQ(chain.query.R2L_GetBoolean(4, 1), false);
    EXPECT_TRUE(TakeMessageTexts().empty());
}

TEST(DatabaseComponentsTest, ErrorsShowTheDriversTextAndLeaveTheFlagFalse)
{
    QuietMessages quiet;
    SchematicBuilder s;
    TempFolder folder;
    Chain chain(s);
    EXPECT_FALSE(chain.Open("DRIVER=NoSuchDriver;UID=me;PWD=Hidden-Zq7x"));
    // A failed open with no connection before it pushes nothing to the flag's consumer.
    EXPECT_EQ(chain.opened.Count("L2R_TriggerId"), 0);
    // Taking the texts also empties the store, which is why the next check counts one message and
    // not two.
    std::vector<std::string> messages = TakeMessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Database error: [unixODBC]")) << messages[0];
    // The driver's text may be shown, but the password from the connect string must not appear in
    // it.
    EXPECT_EQ(messages[0].find("Hidden-Zq7x"), std::string::npos);

    // A query on a connection that is not open shows an error too.
    chain.Run("SELECT 1", "x");
    EXPECT_EQ(TakeMessageTexts().size(), 1u);

    ASSERT_TRUE(chain.Open(SqliteConnect(folder)));
    Execute(chain, {"CREATE TABLE t(id INTEGER)", "INSERT INTO t VALUES (1), (2)"});
    EXPECT_TRUE(chain.Run("SELEC nonsense", "id").empty());
    messages = TakeMessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Database error: ") && messages[0].find("syntax error") != std::string::npos)
        << messages[0];

    // An unknown field: one message per record, no text fired.
    EXPECT_TRUE(chain.Run("SELECT id FROM t", "nope").empty());
    messages = TakeMessageTexts();
    // The table holds two rows, so the failing field lookup runs twice and reports twice.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Database error: The record set has no field named \"nope\".");

    // A failed second open leaves no connection, and the flag says so.
    EXPECT_FALSE(chain.Open("DRIVER=NoSuchDriver"));
    // The database output still gives an object after the failure, but that object is closed.
    EXPECT_FALSE(chain.database.R2L_GetDataBase(1, 0)->IsOpen());
    // The count is 0 after the first failure, 1 after the successful open and 2 after this failed
    // reopen, which had an open connection to drop.
    EXPECT_EQ(chain.opened.Count("L2R_TriggerId"), 2);
    TakeMessageTexts();
}

// Both files get a table with the same name. Had the first connection stayed in use, the second
// CREATE TABLE would fail with a message and the query would return "first" as well.
TEST(DatabaseComponentsTest, ASecondOpenClosesTheFirstConnection)
{
    QuietMessages quiet;
    SchematicBuilder s;
    TempFolder first;
    TempFolder second;
    Chain chain(s);
    ASSERT_TRUE(chain.Open(SqliteConnect(first)));
    Execute(chain, {"CREATE TABLE t(v TEXT)", "INSERT INTO t VALUES ('first')"});
    ASSERT_TRUE(chain.Open(SqliteConnect(second)));
    Execute(chain, {"CREATE TABLE t(v TEXT)", "INSERT INTO t VALUES ('second')"});
    EXPECT_EQ(chain.Run("SELECT v FROM t", "v"), (std::vector<std::string>{"second"}));
    EXPECT_TRUE(TakeMessageTexts().empty());
}

TEST(DatabaseComponentsTest, TheChainReadsFromPostgresWithoutShowingThePassword)
{
    QuietMessages quiet;
    // Declared before the builder and the chain, so the server is destroyed after the components
    // that connect to it.
    PostgresCluster cluster;
    ASSERT_EQ(cluster.Error(), "");
    SchematicBuilder s;
    Chain chain(s);
    ASSERT_TRUE(chain.Open("odbc;" + cluster.ConnectString(cluster.Password())));
    Execute(chain, {"CREATE TABLE takes(id INTEGER, name TEXT)",
                    "INSERT INTO takes VALUES (1, 'take1'), (2, NULL), (3, 'take3')"});
    EXPECT_EQ(chain.Run("SELECT id, name FROM takes ORDER BY id", "name"),
              (std::vector<std::string>{"take1", "", "take3"}));
    EXPECT_TRUE(chain.Run("SELECT name FROM takes WHERE id = 0", "name").empty());
    chain.Run("SELECT * FROM missing", "name");
    EXPECT_FALSE(chain.Open(cluster.ConnectString("Wrong-Zq7x")));

    const std::vector<std::string> messages = TakeMessageTexts();
    // Messages are taken only here, so a count of two also shows that the earlier statements
    // reported nothing: one is for the missing table, one for the refused login.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("missing"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("password authentication failed"), std::string::npos) << messages[1];
    // Both the password that worked and the one that was refused must be absent from both texts.
    for (const std::string& message : messages) {
        EXPECT_EQ(message.find(cluster.Password()), std::string::npos);
        EXPECT_EQ(message.find("Wrong-Zq7x"), std::string::npos);
    }
}
