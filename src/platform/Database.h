#pragma once
// Read access to ODBC data sources (unixODBC): a connection (CDatabase), a forward-only, read-only record set on
// it (CRecordset) and the error both raise (CDBException). Connect strings and statements are the user's and pass
// to the driver as written; a password in the connect string never appears in an error text.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {

class CRecordset;

class CDBException : public std::runtime_error {
public:
    explicit CDBException(const std::string& error) : std::runtime_error(error), m_strError(error) {}
    // The driver's (or driver manager's) diagnostic texts, one per line.
    std::string m_strError;
};

class CDatabase {
public:
    CDatabase() = default;
    // Closes the connection.
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects with the connect string as given, less a leading "ODBC;" (any case); the driver never prompts. An
    // open connection is closed first. The data source name, when not empty, is added as "DSN=name;". Exclusive
    // and read-only access are the driver's business; the cursor library is never loaded (record sets are
    // forward-only and need none). Answers false when the driver declines without an error (no data); raises
    // CDBException with the diagnostic text on an error.
    bool Open(const std::string& dataSourceName, bool exclusive = false, bool readOnly = false,
              const std::string& connect = "ODBC;", bool useCursorLib = true);
    // Closes every record set still open on it, then disconnects.
    void Close();
    bool IsOpen() const { return m_hdbc != nullptr; }

    void* GetConnectionHandle() const { return m_hdbc; }

private:
    friend class CRecordset;
    void Attach(CRecordset* records);
    void Detach(CRecordset* records);

    void* m_henv = nullptr;
    void* m_hdbc = nullptr;
    std::vector<CRecordset*> m_recordsets;
    // Values that must not appear in error texts (the connect string's password).
    std::vector<std::string> m_secrets;
};

class CRecordset {
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum Options { none = 0, readOnly = 4 };

    explicit CRecordset(CDatabase* database);
    ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Runs the statement exactly as written and moves to the first record. Only forward-only, read-only sets are
    // made, whatever the type and options say. Raises CDBException when the connection is not open or the driver
    // reports an error.
    void Open(unsigned openType, const std::string& sql, unsigned options = none);
    void Close();
    bool IsOpen() const { return m_hstmt != nullptr; }

    // True past the last record (at once when the statement gave no rows) and once the set is closed.
    bool IsEOF() const { return m_eof; }
    void MoveNext();

    int GetODBCFieldCount() const { return static_cast<int>(m_names.size()); }
    const std::vector<std::string>& GetFieldNames() const { return m_names; }
    // The current record's value of the named field as text; NULL gives "". The name is matched exactly, else
    // without regard to ASCII case. Raises CDBException for an unknown name or when no record is current.
    void GetFieldValue(const std::string& name, std::string& value) const;
    void GetFieldValue(int index, std::string& value) const;

private:
    void Fetch();
    [[noreturn]] void Fail() const;

    CDatabase* m_pDatabase;
    void* m_hstmt = nullptr;
    bool m_eof = true;
    std::vector<std::string> m_names;
    // The current record, read whole at each fetch, so that fields can be asked for in any order.
    std::vector<std::optional<std::string>> m_values;
};

// The connect string less a leading "ODBC;" in any case.
std::string StripOdbcPrefix(const std::string& connect);
// The values of the PWD and Password keys of an ODBC connect string (braced values with and without braces).
std::vector<std::string> ConnectStringSecrets(const std::string& connect);
// The text with every occurrence of each secret replaced by "********".
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets);

} // namespace korvane
