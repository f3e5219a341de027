/*
 * Runs SQL over an ODBC connection and hands out the records as text. Opening a database creates
 * an environment handle and then a connection handle; a record set needs that open connection,
 * adds a statement handle and enters itself in the database's list, so that closing the database
 * can close it first. Opening a record set already loads the first record, and MoveNext loads the
 * next into a list that runs parallel to the column names. Driver failures are thrown as
 * CDBException, with the passwords found in the connect string masked in the driver's text.
 */
#include "platform/Database.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because std::toupper is undefined for negative values, which a
               // plain char above 127 can have.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Every diagnostic record of the handle, one text per line, with secrets masked.
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle, const std::vector<std::string>& secrets)
{
    std::string text;
    // ODBC numbers diagnostic records from 1, and the call fails past the last one, which ends the
    // loop.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // This first call passes no buffer and just asks for the length; the second one fetches
        // the text, with one extra byte for the terminating zero.
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, nullptr, 0, &length)))
            break;
        std::string message(static_cast<std::size_t>(length) + 1, '\0');
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native,
                                         reinterpret_cast<SQLCHAR*>(message.data()),
                                         static_cast<SQLSMALLINT>(message.size()), &length)))
            break;
        // Cuts the terminating zero off and guards against a reported length larger than the
        // buffer.
        message.resize(std::min<std::size_t>(static_cast<std::size_t>(length), message.size() - 1));
        if (!text.empty())
            text += '\n';
        text += message;
    }
    if (text.empty())
        text = "The ODBC driver reported an error without a message.";
    return MaskSecrets(std::move(text), secrets);
}

// Takes the handle by reference and clears it, so a second call on the same handle does nothing.
void FreeHandle(SQLSMALLINT type, void*& handle)
{
    if (handle)
        SQLFreeHandle(type, handle);
    handle = nullptr;
}

} // namespace

std::string StripOdbcPrefix(const std::string& connect)
{
    if (connect.size() >= 5 && EqualsIgnoringCase(connect.substr(0, 5), "ODBC;"))
        return connect.substr(5);
    return connect;
}

// Walks the key=value pairs and collects the password values, both as written and as meant. From
// "UID=a;PWD={p}}q}" come the written form "{p}}q}" and the value "p}q", since a driver's message
// could quote either. Key names are compared without case and surrounding blanks.
std::vector<std::string> ConnectStringSecrets(const std::string& connect)
{
    std::vector<std::string> secrets;
    std::size_t i = 0;
    while (i < connect.size()) {
        const std::size_t equals = connect.find('=', i);
        if (equals == std::string::npos)
            break;
        const std::string key = Trim(connect.substr(i, equals - i));
        std::size_t end = equals + 1;
        std::string value;
        std::string written;
        if (end < connect.size() && connect[end] == '{') {
            // A braced value runs to the closing brace; "}}" stands for one brace inside it.
            std::size_t j = end + 1;
            while (j < connect.size()) {
                if (connect[j] == '}') {
                    if (j + 1 < connect.size() && connect[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += connect[j++];
            }
            written = connect.substr(end, j - end);
            // Searching on from behind the closing brace keeps a ";" inside the braces from ending
            // the value.
            end = connect.find(';', j);
        } else {
            end = connect.find(';', end);
            value = Trim(connect.substr(equals + 1, (end == std::string::npos ? connect.size() : end) - equals - 1));
            written = value;
        }
        if (EqualsIgnoringCase(key, "PWD") || EqualsIgnoringCase(key, "Password")) {
            // Without braces the two forms are equal, and the search of the list keeps the second
            // from being added.
            for (const std::string& s : {written, value})
                if (!s.empty() && std::find(secrets.begin(), secrets.end(), s) == secrets.end())
                    secrets.push_back(s);
        }
        if (end == std::string::npos)
            break;
        i = end + 1;
    }
    // Longer secrets first, so that a braced form is masked whole before its inner value.
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    return secrets;
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets)
{
    static const std::string mask = "********";
    for (const std::string& secret : secrets) {
        // An empty text is found at each position, so the loop below would never end with one.
        if (secret.empty())
            continue;
        // The search goes on behind the inserted mask; otherwise a secret made of asterisks would
        // be found in the mask again and again.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + mask.size()))
            text.replace(at, secret.size(), mask);
    }
    return text;
}

// ---- CDatabase ----

CDatabase::~CDatabase()
{
    Close();
}

// Answers true once connected and false when the driver manager reports SQL_NO_DATA; other
// failures throw. In both failing cases the handles are freed again. The three unnamed flags have
// no effect.
bool CDatabase::Open(const std::string& dataSourceName, bool, bool, const std::string& connect, bool)
{
    // Ends an earlier connection first, along with its record sets, because the handles below
    // would overwrite the old ones.
    Close();
    std::string text = StripOdbcPrefix(connect);
    if (!dataSourceName.empty())
        text = "DSN=" + dataSourceName + ";" + text;
    // Collected before the first ODBC call, so the error texts below can already be masked.
    m_secrets = ConnectStringSecrets(text);

    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_henv)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        FreeHandle(SQL_HANDLE_ENV, m_henv);
        throw CDBException("The ODBC driver manager could not be started.");
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &m_hdbc))) {
        // The diagnostics belong to the handle, so the text must be read before the handle is
        // freed.
        const std::string error = DiagnosticText(SQL_HANDLE_ENV, m_henv, m_secrets);
        FreeHandle(SQL_HANDLE_DBC, m_hdbc);
        FreeHandle(SQL_HANDLE_ENV, m_henv);
        throw CDBException(error);
    }
    SQLSMALLINT length = 0;
    const SQLRETURN result =
        SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                         nullptr, 0, &length, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(result))
        return true;
    const bool declined = result == SQL_NO_DATA;
    const std::string error = declined ? std::string() : DiagnosticText(SQL_HANDLE_DBC, m_hdbc, m_secrets);
    FreeHandle(SQL_HANDLE_DBC, m_hdbc);
    FreeHandle(SQL_HANDLE_ENV, m_henv);
    if (declined)
        return false;
    throw CDBException(error);
}

void CDatabase::Close()
{
    // Closing a record set detaches it from this list.
    while (!m_recordsets.empty())
        m_recordsets.back()->Close();
    // The order is fixed by ODBC: statements go first, then the connection is ended and its handle
    // freed, and the environment comes last.
    if (m_hdbc)
        SQLDisconnect(m_hdbc);
    FreeHandle(SQL_HANDLE_DBC, m_hdbc);
    FreeHandle(SQL_HANDLE_ENV, m_henv);
}

void CDatabase::Attach(CRecordset* records)
{
    // The list holds plain pointers and does not own the record sets; they take themselves out in
    // their own Close.
    m_recordsets.push_back(records);
}

void CDatabase::Detach(CRecordset* records)
{
    std::erase(m_recordsets, records);
}

// ---- CRecordset ----

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset()
{
    Close();
}

// Reads the diagnostics of the statement, so it must be called while m_hstmt is still allocated.
void CRecordset::Fail() const
{
    throw CDBException(DiagnosticText(SQL_HANDLE_STMT, m_hstmt, m_pDatabase->m_secrets));
}

void CRecordset::Open(unsigned, const std::string& sql, unsigned)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDBException("The database connection is not open.");
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hstmt))) {
        const std::string error = DiagnosticText(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, m_pDatabase->m_secrets);
        m_hstmt = nullptr;
        throw CDBException(error);
    }
    // From here on the record set is listed, so a failure below must pass through Close to be
    // taken out again.
    m_pDatabase->Attach(this);
    try {
        // Set before the statement runs, as the cursor is created by the execution: read-only and
        // forward-only, which fits the single MoveNext direction.
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
        std::string statement = sql;
        const SQLRETURN run = SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(statement.data()),
                                            static_cast<SQLINTEGER>(statement.size()));
        // SQL_NO_DATA is no failure here: an UPDATE or DELETE that matches no row reports it.
        if (!SQL_SUCCEEDED(run) && run != SQL_NO_DATA)
            Fail();
        SQLSMALLINT columns = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_hstmt, &columns)))
            Fail();
        // ODBC counts columns from 1, while m_names and m_values count from 0. Names longer than
        // 255 bytes are cut to fit the buffer.
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(m_hstmt, c, name, sizeof name, &nameLength, &dataType, &size, &digits,
                                              &nullable)))
                Fail();
            m_names.emplace_back(reinterpret_cast<const char*>(name));
        }
        m_eof = false;
        Fetch();
    } catch (...) {
        // Runs after Fail has built its message, so freeing the statement does not lose the error
        // text.
        Close();
        throw;
    }
}

void CRecordset::Close()
{
    // Returning early also keeps m_pDatabase untouched when nothing is open, which covers a record
    // set that outlives its database, since the database has closed it by then.
    if (!m_hstmt)
        return;
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = nullptr;
    m_pDatabase->Detach(this);
    m_eof = true;
    m_names.clear();
    m_values.clear();
}

void CRecordset::MoveNext()
{
    if (!m_eof)
        Fetch();
}

void CRecordset::Fetch()
{
    // Cleared first, so no value of the previous record is left at the end of the data or after an
    // error.
    m_values.clear();
    if (m_names.empty()) {
        // A statement without a result set (an UPDATE, say) has no records.
        m_eof = true;
        return;
    }
    const SQLRETURN fetched = SQLFetch(m_hstmt);
    if (fetched == SQL_NO_DATA) {
        m_eof = true;
        return;
    }
    if (!SQL_SUCCEEDED(fetched))
        Fail();
    for (SQLUSMALLINT c = 1; c <= m_names.size(); ++c) {
        std::string value;
        char buffer[4096];
        bool isNull = false;
        // Long values arrive in pieces. With 10000 characters and 4095 usable bytes, the indicator
        // reads 10000, 5905 and 1810, and the pieces are 4095, 4095 and 1810 long; the last call
        // returns SQL_SUCCESS and ends the loop.
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN got = SQLGetData(m_hstmt, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (got == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(got))
                Fail();
            if (indicator == SQL_NULL_DATA) {
                isNull = true;
                break;
            }
            // A partial read fills the buffer but for its terminating zero; the last read holds what remained.
            const std::size_t room = sizeof buffer - 1;
            // The indicator gives what was left before this call, which can exceed the buffer, or
            // SQL_NO_TOTAL when the driver cannot tell; then the piece is taken as full.
            const std::size_t count =
                indicator == SQL_NO_TOTAL ? room : std::min(room, static_cast<std::size_t>(indicator));
            value.append(buffer, count);
            if (got == SQL_SUCCESS)
                break;
        }
        m_values.push_back(isNull ? std::nullopt : std::optional<std::string>(std::move(value)));
    }
}

void CRecordset::GetFieldValue(int index, std::string& value) const
{
    if (m_eof || index < 0 || static_cast<std::size_t>(index) >= m_values.size())
        throw CDBException(m_eof ? "No current record." : "Invalid field index.");
    // The index counts from 0. A database null is read as an empty text, so the caller cannot tell
    // the two apart here.
    value = m_values[index].value_or(std::string());
}

void CRecordset::GetFieldValue(const std::string& name, std::string& value) const
{
    // An exact match goes before one that ignores case. With columns "ID" and "id", asking for
    // "id" finds the second, while "Id" finds the first.
    auto at = std::find(m_names.begin(), m_names.end(), name);
    if (at == m_names.end())
        at = std::find_if(m_names.begin(), m_names.end(), [&](const std::string& n) { return EqualsIgnoringCase(n, name); });
    if (at == m_names.end())
        throw CDBException("The record set has no field named \"" + name + "\".");
    GetFieldValue(static_cast<int>(at - m_names.begin()), value);
}

} // namespace korvane
