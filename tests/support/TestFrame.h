// The GUI test frame of the libraries' tests: a frame that plays the host program's main window
// for the windows under test. It is a CModelliFrame, as the program's main window is, names an
// active view (so that a record sheet opened over it finds the view it navigates), records the
// private messages it is sent, and can show, as its centre pane, a list view over a synthetic
// row source with its columns from a column layout, as the program's lists show theirs.
#pragma once

#include "ModelliFrame.h"

#include "ui/ListView.h"
#include "win/message.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CObArray;
class wxDocument;

namespace testenv {

// The rows of the test frame's list: cell (r, c) reads "<title of column c> r"; it remembers
// every row it was asked anything about (texts, colours, images, item data, state images).
class CTestRowSource : public CListRowSource {
public:
    wxString GetCellText(int nItem, int nSubItem) const override;
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override;
    int GetItemImage(int nItem) const override;
    LPARAM GetItemData(int nItem) const override;
    UINT GetStateImage(int nItem) const override;

    // The column titles, by list column.
    std::vector<wxString> titles;
    // Rows whose check box is ticked (the owner keeps the check state of a virtual list).
    std::set<int> checked;
    // Each row's item data is keyBase + the row.
    LPARAM keyBase = 1000;

    mutable std::set<int> asked;
    mutable long requests = 0;

private:
    void Ask(int nItem) const;
};

class CTestFrame : public CModelliFrame {
public:
    // Shown, and the application's top window while it lives.
    CTestFrame();
    ~CTestFrame() override;

    bool PreCreateWindow(CreateParams& params) override;

    // The active view is any window; the list view's window once ShowList made it.
    void SetActiveView(wxWindow* view) { SetActiveViewWindow(view); }

    // Plays the parent of a child window under test: the private messages of this number that
    // the frame gets are recorded, in order, and answered with 0.
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result = 0; // what the frame answered
    };
    void RecordMessages(UINT message);
    const std::vector<Message>& GetMessages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }

    // Shows a virtual list of rowCount rows as the centre pane, in a list view that becomes the
    // active view: a column for each shown descriptor of the layout (CListObject), with its
    // title and width, in the descriptors' display order. The rows come from GetRowSource().
    CListView& ShowList(const CObArray& layout, int rowCount);
    // Shows a view the test made (a list view of the libraries) as the centre pane, with the
    // document given (which the view then belongs to, and which goes with its last view), and
    // makes it the active view and its document manager's current view, so that menu commands
    // shown over the frame reach it. The frame owns the view.
    CListView& ShowView(std::unique_ptr<CListView> view, wxDocument* document = nullptr);
    CListView* GetListView() const { return m_pListView.get(); }
    CTestRowSource& GetRowSource() { return m_source; }

    // Plays the host frame of the library's views: WM_RECORDNEW and WM_RECORDOPEN are answered
    // by the card opener registered for the VIEW_KIND in wParam, else by the scripted answer
    // for that message and kind, else with 0; the notifications (WM_ENDTRANSACTION,
    // WM_UPDATENUMBER, WM_UPDATEALLDATA, WM_SHOWBAR, WM_ONLINEHELP) are recorded and answered
    // with 0; WM_UPDATEREG goes on to the window registered for its wParam (7 the chart of
    // accounts, 15 the first-note journal) and is recorded with that window's answer.
    using CardOpener = std::function<LRESULT(UINT message, LPARAM lParam)>;
    void ServeViews();
    void SetCardOpener(int kind, CardOpener opener) { m_openers[kind] = std::move(opener); }
    void ScriptAnswer(UINT message, int kind, LRESULT answer) { m_scripted[{message, kind}] = answer; }
    // The answer scripted for this message and kind; false when there is none.
    bool FindScriptedAnswer(UINT message, int kind, LRESULT& answer) const
    {
        const auto found = m_scripted.find({message, kind});
        if (found == m_scripted.end())
            return false;
        answer = found->second;
        return true;
    }
    void SetUpdateRegTarget(int kind, wxEvtHandler* target) { m_regTargets[kind] = target; }

private:
    void DropList();
    void OnCardMessage(VmrMessageEvent& event);
    void OnUpdateReg(VmrMessageEvent& event);

    std::vector<Message> m_messages;
    CTestRowSource m_source;
    std::unique_ptr<CListView> m_pListView;
    std::map<int, CardOpener> m_openers;
    std::map<std::pair<UINT, int>, LRESULT> m_scripted;
    std::map<int, wxEvtHandler*> m_regTargets;
};

} // namespace testenv
