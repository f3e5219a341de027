#pragma once
// Read access to ODBC data sources: DataBase opens a connection, Query runs a statement on it and pushes the record
// set, the record loop pushes it once per record, Get Fields reads one field of the current record as text. A record
// set exists only while the Query's push travels. Every database error is shown as "Database error: " and the
// driver's text; a password from the connect string is never shown.
#include "components/data/CInstNamed.h"
#include "platform/Database.h"

namespace korvane {

// Shows a database error in the components' message form.
void ShowDatabaseError(const CDBException& error);

class CInstDataBase : public CInstNamed {
public:
    CInstDataBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 1 (Open): (re)connects with input 0's connect string; the opened flag is what the open answered.
    void L2R_TriggerId(int wave, int connector) override;
    // Output 0: the connection object, open or not.
    CDatabase* R2L_GetDataBase(int wave, int connector) override;
    // Output 1: the opened flag.
    bool R2L_GetBoolean(int wave, int connector) override;
    void Initialise() override;

private:
    CDatabase m_database;
    bool m_opened = false;
};

class CInstQuery : public CInstNamed {
public:
    CInstQuery(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 2 (Open): runs input 1's statement on input 0's connection, pushes the record set, closes it.
    void L2R_TriggerId(int wave, int connector) override;
};

class CInstRecordLoop : public CInstNamed {
public:
    CInstRecordLoop(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Pushes the record set once per record, moving on after each push.
    void L2R_RecordSet(int wave, CRecordset* records, int connector) override;
};

class CInstGetFields : public CInstNamed {
public:
    CInstGetFields(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Reads the field named at input 1, fires it, then passes the record set on.
    void L2R_RecordSet(int wave, CRecordset* records, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    std::string m_text;
};

} // namespace korvane
