// The template editor in a real window: composing rows, the kinds it shows, saving, reopening
// and the checks before anything is written.
#include "CatalogueDb.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"
#include "db/Utf8.h"
#include "export/ExportTemplate.h"
#include "export/ModelloDlg.h"
#include "ui/ListCtrl.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;
using exporttest::CatalogueDb;
using D = CModelloDlg;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Built from UTF-8 because the text has accented letters; the comparison with the message shown
// would otherwise depend on the locale.
const wxString kDuplicate = wxString::FromUTF8("Questo campo è già presente, inserirlo comunque?");

// Finds a control of the dialog and checks its type. EXPECT is used since ASSERT returns without a
// value and cannot be used in a function that returns one.
template <class T>
T* Ctrl(D& dlg, int id)
{
    auto* ctrl = dynamic_cast<T*>(dlg.FindWindow(id));
    EXPECT_NE(ctrl, nullptr) << id;
    return ctrl;
}

// Picks an entry as the user would: the selection, then the choice's notification.
void Choose(D& dlg, int id, const wxString& text)
{
    auto* choice = Ctrl<wxChoice>(dlg, id);
    // The search is case-sensitive, so the entry has to be spelled exactly as the dialog shows it.
    const int n = choice->FindString(text, true);
    ASSERT_NE(n, wxNOT_FOUND) << text;
    choice->SetSelection(n);
    // SetSelection sends no event, so the dialog would not notice the change. The notification is
    // built by hand with the index, text and source that a real choice carries.
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(n);
    event.SetString(text);
    event.SetEventObject(choice);
    choice->ProcessWindowEvent(event);
}

// The category comes first because it decides which fields the second choice lists.
void ChooseField(D& dlg, const wxString& category, const wxString& field)
{
    Choose(dlg, D::IDC_CATEGORIA, category);
    Choose(dlg, D::IDC_CAMPO, field);
}

void Type(D& dlg, int id, const wxString& text)
{
    // ChangeValue sets the text without sending an event, so the dialog sees it when it next reads
    // the control.
    Ctrl<wxTextCtrl>(dlg, id)->ChangeValue(text);
}

wxString Text(D& dlg, int id)
{
    // Tries an edit control first and falls back to a static label, so one helper reads both the
    // inputs and the kind label.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)))
        return edit->GetValue();
    return Ctrl<wxStaticText>(dlg, id)->GetLabel();
}

CListCtrl* List(D& dlg)
{
    return Ctrl<CListCtrl>(dlg, D::IDC_LIST);
}

// The list's rows as "campo|formato|allegato|note".
std::vector<std::string> Rows(D& dlg)
{
    std::vector<std::string> rows;
    CListCtrl* list = List(dlg);
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows.push_back((list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1) + "|" + list->GetItemText(i, 2) + "|" +
                        list->GetItemText(i, 3))
                           .utf8_string());
    return rows;
}

int Selected(D& dlg)
{
    // Gives the index of the first selected row, or -1 when none is selected.
    return List(dlg)->GetNextItem(-1, LVNI_SELECTED);
}

// Runs the real dialog against a SQLite catalogue. The program folder is a temporary directory, so
// a test can place shipped templates in it, while saved ones go to the per-user folder.
class EditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        // The dialog finds the shipped templates through this setting, so it has to be written
        // before any dialog is opened.
        GetAppProfile().WriteProfileString("Settings", "Directory", Wx(m_program.path()) + "/");
        fs::create_directories(ProgramModelli());
        // The per-user data folder is created but not its template subfolder; ChecksBeforeSaving
        // relies on that subfolder appearing with the first successful save.
        fs::create_directories(GetUserDataFolder("Velmora", "Brivolta").utf8_string());
        m_db = std::make_unique<CatalogueDb>(db::Engine::SQLite);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
    }

    fs::path ProgramModelli() const { return m_program.path() / "Modelli"; }
    static fs::path UserModelli() { return fs::path(CExportTemplate::UserFolder().utf8_string()); }
    static fs::path UserFile(const std::string& name) { return UserModelli() / (name + ".tram"); }

    // Runs the dialog modally for the template name; `drive` acts while it is up. Answers
    // whether it ended with OK.
    bool Run(const wxString& name, std::function<void(D&)> drive)
    {
        // An empty name starts a new template and an existing one opens that template, so the name
        // and session have to be set before ShowModal.
        D dlg;
        dlg.m_session = m_db->session();
        dlg.m_strNome = name;
        bool drove = false;
        // ShowModal blocks until the dialog ends, so the driver is registered beforehand. It sets
        // drove by reference, which stays valid because this function is still waiting; without
        // that flag a dialog that never ran its loop would skip all of the driver's checks
        // unnoticed.
        testenv::DriveNextModal<D>(m_hook, [&drove, drive](D& shown) {
            drove = true;
            drive(shown);
        });
        const bool ok = dlg.ShowModal() == wxID_OK;
        EXPECT_TRUE(drove) << "the dialog never ran its loop";
        // The name is copied out because the dialog is destroyed when this function returns.
        m_savedName = dlg.m_strNome;
        return ok;
    }

    testenv::TempDir m_program{"program"};
    std::unique_ptr<CatalogueDb> m_db;
    testenv::MessageBoxHook m_hook;
    wxString m_savedName;
};

// Walks one template through its whole life: rows are inserted, updated and removed, the file is
// saved and read back directly, and then the dialog opens it again. The row indexes build on each
// other, so adding a step shifts the expectations after it.
TEST_F(EditorTest, ComposeSaveAndReopen)
{
    const bool saved = Run("", [&](D& dlg) {
        auto* categories = Ctrl<wxChoice>(dlg, D::IDC_CATEGORIA);
        ASSERT_GT(categories->GetCount(), 1u);
        EXPECT_EQ(categories->GetString(categories->GetCount() - 1), "Speciale");
        EXPECT_EQ(categories->GetSelection(), 0);
        // ClickButton answers false for a disabled button, which is how the test sees that there
        // is nothing to update yet.
        EXPECT_FALSE(testenv::ClickButton(&dlg, D::IDC_AGGIORNA)) << "update enabled with no rows";

        ChooseField(dlg, "Proprietario", "Cognome");
        Type(dlg, D::IDC_FORMATO, "30");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        // The inserted row becomes the selected one, and the next insert goes after it.
        EXPECT_EQ(Selected(dlg), 0);

        ChooseField(dlg, "Speciale", "Natura giuridica occupante");
        // A special field comes with its own label and a proposed format, with nothing typed by
        // the test.
        EXPECT_EQ(Text(dlg, D::IDC_TIPO), "Natura giuridica:");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "G - F");
        // Index 1 is shown in the list as "Allegato G"; 0 is "Entrambi" and 2 is "Allegato F".
        Ctrl<wxChoice>(dlg, D::IDC_ALLEGATO)->SetSelection(1);
        Type(dlg, D::IDC_NOTE, "solo G");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));

        // Selecting a row brings its values back into the editors.
        List(dlg)->SelectItem(0);
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_CATEGORIA)->GetStringSelection(), "Proprietario");
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_CAMPO)->GetStringSelection(), "Cognome");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "30");
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_ALLEGATO)->GetSelection(), 0);

        // Inserted right after the selected row, which gives up its selection.
        ChooseField(dlg, "Occupante", "Nome");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        // With row 0 selected the new row takes index 1 and the special field moves from 1 to 2.
        EXPECT_EQ(Selected(dlg), 1);
        EXPECT_EQ(List(dlg)->GetSelectedCount(), 1);

        // With nothing selected a new row goes to the end; a field already listed asks first.
        List(dlg)->SelectItem(-1);
        ChooseField(dlg, "Proprietario", "Cognome");
        // The answer is set before the click because the message box opens while the click is
        // being handled. Answering No leaves 3 rows; answering Yes below adds the duplicate as the
        // fourth, at index 3.
        m_hook.Answer(wxID_NO);
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        EXPECT_EQ(m_hook.last(), kDuplicate);
        EXPECT_EQ(List(dlg)->GetItemCount(), 3);
        m_hook.Answer(wxID_YES);
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        EXPECT_EQ(List(dlg)->GetItemCount(), 4);
        EXPECT_EQ(Selected(dlg), 3);

        // Update the selected row: another row holds its field, so the question comes again.
        const std::size_t asked = m_hook.messages().size();
        Type(dlg, D::IDC_FORMATO, "40");
        Ctrl<wxChoice>(dlg, D::IDC_ALLEGATO)->SetSelection(2);
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_AGGIORNA));
        // Row 0 holds the same field as the row being updated, so exactly one more question is
        // expected. The hook still answers Yes from before.
        EXPECT_EQ(m_hook.messages().size(), asked + 1);
        EXPECT_EQ(Rows(dlg)[3], "Proprietario -> Cognome|40|Allegato F|");

        // Updating row 2 with its own field asks nothing.
        List(dlg)->SelectItem(2);
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_CATEGORIA)->GetStringSelection(), "Speciale");
        EXPECT_EQ(Text(dlg, D::IDC_TIPO), "Natura giuridica:");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "G - F");
        EXPECT_EQ(Text(dlg, D::IDC_NOTE), "solo G");
        Type(dlg, D::IDC_NOTE, "nota nuova");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_AGGIORNA));
        // The count is unchanged since the last question: a row is not compared with itself, so
        // updating it with its own field is no duplicate.
        EXPECT_EQ(m_hook.messages().size(), asked + 1);

        // Remove the last row: the one before it is selected.
        List(dlg)->SelectItem(3);
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_RIMUOVI));
        // Row 3 was the last of four, so the selection falls back to index 2.
        EXPECT_EQ(Selected(dlg), 2);

        // The format 100 of the second row was not typed by the test; it is the one proposed for a
        // text field.
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Proprietario -> Cognome|30|Entrambi|",
                                                       "Occupante -> Nome|100|Entrambi|",
                                                       "Speciale -> Natura giuridica occupante|G - F|Allegato G|nota nuova"}));
        Type(dlg, D::IDC_NOME, "Regione Test");
        Ctrl<wxChoice>(dlg, D::IDC_SEPARATORE)->SetSelection(2);
        Type(dlg, D::IDC_EMAIL, "invii@esempio.it");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(m_savedName, "Regione Test");

    CExportTemplate tpl;
    wxString message;
    // The file is read without the dialog, so these checks do not depend on the dialog loading
    // what it saved.
    ASSERT_TRUE(tpl.Load(Wx(UserFile("Regione Test")), message)) << message;
    EXPECT_EQ(tpl.m_nSeparatore, 2);
    EXPECT_EQ(tpl.m_strEmail, "invii@esempio.it");
    ASSERT_EQ(tpl.m_rows.size(), 3u);
    // The list shows the user's names for category and field, while the file holds the catalogue
    // key with the database table and column.
    EXPECT_EQ(tpl.m_rows[0]->IDCampo, m_db->IdOf(L"Impianti", L"CognomeTit"));
    EXPECT_EQ(tpl.m_rows[0]->TabOriginale, "Impianti");
    EXPECT_EQ(tpl.m_rows[0]->Originale, "CognomeTit");
    EXPECT_EQ(tpl.m_rows[0]->Formato, "30");
    EXPECT_EQ(tpl.m_rows[1]->Originale, "NomeOcc");
    EXPECT_EQ(tpl.m_rows[1]->Allegato, 0);
    // A special field has no database column: its key 1001 is also stored as text in Originale,
    // and its category stands in for the table.
    EXPECT_EQ(tpl.m_rows[2]->IDCampo, 1001);
    EXPECT_EQ(tpl.m_rows[2]->Originale, "1001");
    EXPECT_EQ(tpl.m_rows[2]->TabOriginale, "Speciale");
    EXPECT_EQ(tpl.m_rows[2]->Allegato, 1);
    EXPECT_EQ(tpl.m_rows[2]->Note, "nota nuova");

    Run("Regione Test", [&](D& dlg) {
        // The name of an existing template is locked, so saving it again cannot rename it.
        EXPECT_FALSE(Ctrl<wxTextCtrl>(dlg, D::IDC_NOME)->IsEnabled());
        EXPECT_EQ(Text(dlg, D::IDC_NOME), "Regione Test");
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_SEPARATORE)->GetSelection(), 2);
        EXPECT_EQ(Text(dlg, D::IDC_EMAIL), "invii@esempio.it");
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Proprietario -> Cognome|30|Entrambi|",
                                                       "Occupante -> Nome|100|Entrambi|",
                                                       "Speciale -> Natura giuridica occupante|G - F|Allegato G|nota nuova"}));
        // Opening a template selects its first row and fills the editors from it, which also makes
        // the update button usable.
        EXPECT_EQ(Selected(dlg), 0);
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_CATEGORIA)->GetStringSelection(), "Proprietario");
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_CAMPO)->GetStringSelection(), "Cognome");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "30");
        EXPECT_TRUE(Ctrl<wxButton>(dlg, D::IDC_AGGIORNA)->IsEnabled());
    });
}

// The update button follows the number of rows: it is off with none, on after the first insert and
// off again once that row is removed.
TEST_F(EditorTest, RemovingTheOnlyRowDisablesUpdate)
{
    Run("", [&](D& dlg) {
        auto* update = Ctrl<wxButton>(dlg, D::IDC_AGGIORNA);
        EXPECT_FALSE(update->IsEnabled());
        ChooseField(dlg, "Occupante", "Cognome");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        EXPECT_TRUE(update->IsEnabled());
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_RIMUOVI));
        EXPECT_EQ(List(dlg)->GetItemCount(), 0);
        EXPECT_FALSE(update->IsEnabled());
    });
}

// A catalogue field of each kind shows the kind's label and proposes its format.
TEST_F(EditorTest, ChoosingAFieldShowsItsKind)
{
    // Added before the dialog opens, so that the category is there when its list is filled. It
    // supplies the currency field, a kind that the table below leaves out.
    ASSERT_GT(m_db->AddCampo(L"Articoli", L"Prezzo", L"Magazzino", L"Prezzo articolo"), 0);
    struct Case {
        const char* declaredPrefix; // the first catalogue field declared so
        const char* label;
        const char* format;
    };
    const Case cases[] = {
        {"INTEGER", "Tipo numerico intero:", ""}, {"SMALLINT", "Tipo numerico intero:", ""},
        {"REAL", "Tipo numerico decimale:", ""},  {"DOUBLE", "Tipo numerico decimale:", ""},
        {"DATETIME", "Tipo campo data:", ""},     {"BIT", "Tipo vero o falso:", "V - F"},
        {"TEXT", "Tipo di dato testo:", "100"},
    };
    // One field to choose in the dialog, with the case it stands for. The pointer refers to the
    // cases array, which lives until the end of the test.
    struct Pick {
        wxString category, field;
        const Case* c;
    };
    std::vector<Pick> picks;
    for (const Case& c : cases) {
        // Takes the first catalogue field whose column declaration begins with the prefix, then
        // stops, so each case contributes at most one field.
        for (const schema::CampoDef& campo : schema::FieldCatalogue()) {
            const schema::TableDef* table = nullptr;
            for (const auto& t : schema::MainSchema())
                if (std::string(t.name) == campo.tabOriginale)
                    table = &t;
            const schema::ColumnDef* column = table ? table->Column(campo.originale) : nullptr;
            // rfind with position 0 tests only the start of the string, so a declaration with a
            // size after the type name still matches its prefix.
            if (column && schema::Declaration(*column).rfind(c.declaredPrefix, 0) == 0) {
                picks.push_back({wxString::FromUTF8(campo.tabUtente), wxString::FromUTF8(campo.utente), &c});
                break;
            }
        }
    }
    // A prefix that no catalogue field uses adds no pick, so fewer than seven are accepted; the
    // lower limit keeps the loop below from passing with next to nothing to check.
    ASSERT_GE(picks.size(), 5u);
    Run("", [&](D& dlg) {
        for (const Pick& p : picks) {
            // Leaves text in the note, to show that choosing a field clears what the previous one
            // had.
            Type(dlg, D::IDC_NOTE, "da svuotare");
            ChooseField(dlg, p.category, p.field);
            EXPECT_EQ(Text(dlg, D::IDC_TIPO), p.c->label) << p.field;
            EXPECT_EQ(Text(dlg, D::IDC_FORMATO), p.c->format) << p.field;
            EXPECT_EQ(Text(dlg, D::IDC_NOTE), "") << p.field;
        }
        ChooseField(dlg, "Magazzino", "Prezzo articolo");
        EXPECT_EQ(Text(dlg, D::IDC_TIPO), "Tipo valuta decimale:");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "");
        ChooseField(dlg, "Speciale", "Natura giuridica amministratore");
        EXPECT_EQ(Text(dlg, D::IDC_TIPO), "Natura giuridica:");
        EXPECT_EQ(Text(dlg, D::IDC_FORMATO), "G - F");
        // A category with an apostrophe lists its field.
        ChooseField(dlg, wxString(exporttest::kApostropheCategory), "Matricola dell'impianto");
        EXPECT_EQ(Text(dlg, D::IDC_TIPO), "Tipo di dato testo:");
    });
}

// Goes through the checks one at a time: missing name, name with forbidden characters, invalid
// address. Each refusal has to show its message, keep the dialog open and leave nothing on disk,
// before the corrected input is finally saved.
TEST_F(EditorTest, ChecksBeforeSaving)
{
    Run("", [&](D& dlg) {
        ChooseField(dlg, "Occupante", "Cognome");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));

        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        EXPECT_EQ(m_hook.last(), "Inserire il nome del modello");
        EXPECT_TRUE(dlg.IsModal());
        // Not even the template folder may exist yet, since a refused save must not create it.
        EXPECT_FALSE(fs::exists(UserModelli()));

        // A path to the parent folder, a path into a subfolder, the parent folder itself and a
        // name starting with a dot.
        for (const char* name : {"../fuori", "a/b", "..", ".nascosto"}) {
            Type(dlg, D::IDC_NOME, name);
            ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
            EXPECT_EQ(m_hook.last(), wxString::FromUTF8("Il nome del modello contiene caratteri non ammessi!")) << name;
            EXPECT_TRUE(dlg.IsModal());
        }
        // This is where "../fuori" would land if the name were joined to the template folder
        // unchecked.
        EXPECT_FALSE(fs::exists(UserModelli().parent_path() / "fuori.tram"));
        EXPECT_FALSE(fs::exists(UserModelli()));

        Type(dlg, D::IDC_NOME, "Posta");
        Type(dlg, D::IDC_EMAIL, "senza-chiocciola.it");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        EXPECT_EQ(m_hook.last(), "Inserire un indirizzo di posta elettronica valido");
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_FALSE(fs::exists(UserFile("Posta")));

        // The address is optional: left empty it passes, and the save goes through without a
        // further message.
        Type(dlg, D::IDC_EMAIL, "");
        const std::size_t before = m_hook.messages().size();
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        EXPECT_EQ(m_hook.messages().size(), before);
    });
    EXPECT_TRUE(fs::exists(UserFile("Posta")));
    // The saved template has to be the folder's single entry, so no temporary file may remain from
    // writing it.
    for (const auto& entry : fs::directory_iterator(UserModelli()))
        EXPECT_EQ(entry.path(), UserFile("Posta")) << "a stray file";
}

// Without the per-user data folder the save ends silently and the template stays in the dialog.
TEST_F(EditorTest, NoUserFolderKeepsTheDialogOpen)
{
    const fs::path dataFolder = GetUserDataFolder("Velmora", "Brivolta").utf8_string();
    fs::remove_all(dataFolder);
    // A plain file takes the folder's place under the same name, so the template folder cannot be
    // created below it.
    testenv::WriteFile(dataFolder, "not a folder");
    Run("", [&](D& dlg) {
        ChooseField(dlg, "Occupante", "Cognome");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_INSERISCI));
        Type(dlg, D::IDC_NOME, "Nessuna cartella");
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        // The failed save leaves the dialog running with its row, so the user's work is not lost.
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(m_hook.messages().empty());
        EXPECT_EQ(List(dlg)->GetItemCount(), 1);
    });
}

// A shipped template saved again becomes a per-user copy; a row whose catalogue field is gone
// is left out, and the shipped file stays as it was.
TEST_F(EditorTest, ShippedTemplateSavedAgainWritesAUserCopy)
{
    const long cognome = m_db->IdOf(L"Impianti", L"CognomeTit");
    // This field exists just long enough to get a valid key: the template is stored with it and
    // the row is deleted afterwards.
    const long gone = m_db->AddCampo(L"Impianti", L"NomeTit", L"Vecchia", L"Da togliere");
    ASSERT_GT(cognome, 0);
    ASSERT_GT(gone, 0);
    CExportTemplate shipped;
    shipped.m_nSeparatore = 1;
    for (long id : {cognome, gone}) {
        auto row = std::make_unique<CRowModel>();
        // Table and column are left unset in these rows. The copy checked at the end has
        // CognomeTit as its column, so saving from the dialog has filled it in.
        row->IDCampo = id;
        row->TabUtente = id == cognome ? "Proprietario" : "Vecchia";
        row->Utente = id == cognome ? "Cognome" : "Da togliere";
        row->Formato = "20";
        shipped.m_rows.push_back(std::move(row));
    }
    const fs::path shippedFile = ProgramModelli() / "Spedito.tram";
    wxString message;
    ASSERT_TRUE(shipped.Store(Wx(shippedFile), message)) << message;
    // The bytes are kept to prove later that saving did not touch the shipped file.
    const std::string shippedBytes = testenv::ReadFile(shippedFile);
    ASSERT_TRUE(m_db->DeleteCampo(gone));

    ASSERT_TRUE(Run("Spedito", [&](D& dlg) {
        // The row with the missing field is still listed when the template opens; it is dropped on
        // saving, which is why the copy has one row.
        EXPECT_EQ(Rows(dlg).size(), 2u);
        EXPECT_FALSE(Ctrl<wxTextCtrl>(dlg, D::IDC_NOME)->IsEnabled());
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_SEPARATORE)->GetSelection(), 1);
        ASSERT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
    }));
    EXPECT_EQ(testenv::ReadFile(shippedFile), shippedBytes);
    CExportTemplate copy;
    ASSERT_TRUE(copy.Load(Wx(UserFile("Spedito")), message)) << message;
    ASSERT_EQ(copy.m_rows.size(), 1u);
    EXPECT_EQ(copy.m_rows[0]->IDCampo, cognome);
    EXPECT_EQ(copy.m_rows[0]->Originale, "CognomeTit");
    EXPECT_EQ(copy.m_nSeparatore, 1);
    // With the same name in both folders, the user's copy is the one found.
    EXPECT_EQ(CExportTemplate::Locate("Spedito"), Wx(UserFile("Spedito")));
}

// A damaged file is reported by name and the dialog goes on as for a new template.
TEST_F(EditorTest, DamagedTemplateIsReportedAndNotUsed)
{
    fs::create_directories(UserModelli());
    // The length is given because the data contains zero bytes; without it the string would end at
    // the first of them. The content breaks off early, so loading it has to fail.
    testenv::WriteFile(UserFile("Rotto"), std::string("\x01\x00\x00\x00\xFF\xFE\xFF\x05\x41", 9));
    Run("Rotto", [&](D& dlg) {
        // The message is already there when the driver starts, so the template is loaded before
        // the dialog begins its loop.
        ASSERT_EQ(m_hook.messages().size(), 1u);
        EXPECT_TRUE(m_hook.last().Contains(Wx(UserFile("Rotto")))) << m_hook.last();
        // Nothing from the damaged file may show: the list is empty and the separator is at its
        // first entry, as for a new template.
        EXPECT_EQ(List(dlg)->GetItemCount(), 0);
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_SEPARATORE)->GetSelection(), 0);
    });
}

} // namespace
