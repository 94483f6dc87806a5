// Writes the maintenance data of chosen visits through an export template: one line (csv,
// txt and other extensions) or one <Manutenzione> element (xml) per visit, each field read
// from the main database for the visit's plant (tables Impianti and Bruciatori) or for the
// visit itself (any other table), left out when its annex does not fit the plant's category.
// A line's value that holds the separator, a double quote or a line break is quoted as
// spreadsheets read it (RFC 4180); every other value is written as it is.
//
// The template's tables and columns are used only when the main schema has them (the schema
// is read once per export) and are quoted for the engine; the keys are bound. The fields of
// one table come from one prepared statement per table, kept for the whole export and run
// over a few hundred visits (or their plants) at a time rather than once a visit, so that each
// field still reads the first row of its own table for the visit; the visit's plant and the
// plant's category come from the statements of Interventi and Impianti. A field whose table or column is not in the schema, a table without the key column,
// and a visit or plant that cannot be found stop the export at that visit: the file then
// holds the visits before it.
//
// The file is written under a temporary name in the chosen folder and put in place at the
// end, on the failure path too, so the chosen name never holds half a visit.
#pragma once

#include "db/Provider.h"
#include "db/Session.h"
#include "export/ExportFormat.h"
#include "win/types.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class CExportTemplate;
class CRowModel;

class CExportWriter {
public:
    enum class Result {
        Ok,
        CannotCreate, // the file could not be created: nothing written
        QueryFailed,  // a field or the visit's plant could not be read: the earlier visits are in the file
        WriteFailed,  // the disk refused the data: the chosen file is as it was
    };

    CExportWriter(const db::CSession& session, const CExportTemplate& model);
    ~CExportWriter();
    CExportWriter(const CExportWriter&) = delete;
    CExportWriter& operator=(const CExportWriter&) = delete;

    Result Write(const std::vector<LONG>& visits, const wxString& path, ExportKind kind);

    // The visits written in full by the last Write.
    int VisitsWritten() const { return m_visitsWritten; }
    // Why the last Write failed (English, for the log).
    const wxString& GetError() const { return m_error; }

private:
    struct Group;
    struct GroupRow;
    struct Field;

    void Prepare();
    // Reads every table's rows for a batch of visits.
    void ReadBatch(const std::vector<LONG>& visits);
    // Runs a table's statement over the keys; false when it cannot run.
    bool RunGroup(Group& group, const std::vector<LONG>& batch);
    void ReadGroupRow(const Group& group, db::Statement& st, GroupRow& row);
    bool ReadPlant(LONG visit, LONG& plant, int& category);
    // The value of a field for the visit, from its batch; false when it cannot be read.
    // `value` is left pointing at its bytes as the file holds them.
    bool FieldValue(const Field& field, LONG visit, LONG plant, const std::string*& value);
    static wxString FormatValue(const CRowModel& row, db::Statement& st, int col);
    // A value's bytes as the file of the export's kind holds them (a line's field quoted where
    // it needs it).
    std::string Encode(const wxString& value) const;

    db::CSession m_session;
    const CExportTemplate& m_model;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<Field> m_fields;
    Group* m_visitGroup = nullptr; // Interventi by the visit: the plant's key
    Group* m_plantGroup = nullptr; // Impianti by the plant: the category
    int m_plantColumn = -1;
    int m_categoryColumn = -1;
    int m_visitsWritten = 0;
    ExportKind m_kind = ExportKind::Csv;
    wxUniChar m_separator = ';';
    wxString m_error;
};
