/*
 * Carries a database query through a chain of components. One trigger opens the connection;
 * another makes the query pull connection and statement, run it and push a pointer to its local
 * record set. The loop and the field reader downstream share that one cursor, so moving it in one
 * moves it for all of them.
 */
#include "components/data/DatabaseComponents.h"

#include "components/data/DataPins.h"
#include "platform/MessageBox.h"

namespace korvane {

namespace {
const ComponentNames kDataBaseNames{"DataBase", "Opens a connection to a database"};
const ComponentNames kQueryNames{"Query", "Performs a query on a database"};
const ComponentNames kLoopNames{"Message Box", "Loops through all the records in the record set"};
const ComponentNames kGetFieldsNames{
    "Get Fields", "Creates a comma separated string of all the fields in a recordset with a specified name."};
} // namespace

void ShowDatabaseError(const CDBException& error)
{
    ShowMessage("Database error: " + error.m_strError);
}

// ---- DataBase ----

CInstDataBase::CInstDataBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kDataBaseNames)
{
}

void CInstDataBase::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    const std::string connect = datapins::PullString(*this, 0);
    try {
        // When Open throws, this assignment does not happen, so the handler below still finds the
        // flag of the previous attempt.
        m_opened = m_database.Open({}, false, false, connect, true);
    } catch (const CDBException& error) {
        ShowDatabaseError(error);
        // A failed open leaves no connection, also when one was open before it.
        const bool wasOpened = m_opened;
        // The flag drops before output 1 fires, so a consumer that pulls in answer reads false. A
        // second failure in a row changes nothing and fires nothing.
        m_opened = false;
        if (wasOpened)
            datapins::FireNew(*this, 1);
        return;
    }
    datapins::FireNew(*this, 1);
}

CDatabase* CInstDataBase::R2L_GetDataBase(int, int)
{
    // The object stays a member of this component, so the pointer is valid only as long as the
    // component lives.
    return &m_database;
}

bool CInstDataBase::R2L_GetBoolean(int, int connector)
{
    return ConnectorIndex(connector) == 1 && m_opened;
}

void CInstDataBase::Initialise()
{
    datapins::FireNew(*this, 1);
}

// ---- Query ----

CInstQuery::CInstQuery(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kQueryNames)
{
}

void CInstQuery::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    CDatabase* database = m_inputs[0]->R2L_GetDataBase(NewUniqueId());
    const std::string sql = datapins::PullString(*this, 1);
    if (!database)
        return;
    CRecordset records(database);
    // The push runs inside the try as well: an error that MoveNext raises in a record loop
    // downstream ends that loop and is shown here.
    try {
        records.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        m_outputs[0]->L2R_RecordSet(NewUniqueId(), &records);
    } catch (const CDBException& error) {
        ShowDatabaseError(error);
    }
}

// ---- Record loop ----

CInstRecordLoop::CInstRecordLoop(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kLoopNames)
{
}

void CInstRecordLoop::L2R_RecordSet(int wave, CRecordset* records, int connector)
{
    if (ConnectorIndex(connector) != 0 || !records || !AcceptWave(wave))
        return;
    while (!records->IsEOF()) {
        // Each record travels under its own wave, because receivers test the wave with AcceptWave.
        // Pushing before MoveNext delivers the first record too; an empty set pushes nothing.
        m_outputs[0]->L2R_RecordSet(NewUniqueId(), records);
        records->MoveNext();
    }
}

// ---- Get Fields ----

CInstGetFields::CInstGetFields(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kGetFieldsNames)
{
}

void CInstGetFields::L2R_RecordSet(int wave, CRecordset* records, int connector)
{
    if (ConnectorIndex(connector) != 0 || !records || !AcceptWave(wave))
        return;
    const std::string name = datapins::PullString(*this, 1);
    // After a failed read neither the text output fires nor the set travels on, but a loop
    // upstream still moves to its next record.
    try {
        records->GetFieldValue(name, m_text);
    } catch (const CDBException& error) {
        ShowDatabaseError(error);
        return;
    }
    // The text is announced before the set moves on, so its consumers run ahead of any field
    // reader further down the chain.
    datapins::FireNew(*this, 1);
    m_outputs[0]->L2R_RecordSet(wave, records);
}

std::string CInstGetFields::R2L_GetString(int, int, void*)
{
    return m_text;
}

} // namespace korvane
