#pragma once
// CWndEditML: the Multi-line Edit component's edit window over its block. It only reports each change of its text
// to the component (CInstEditML::OnTextChanged); it does not erase its background itself.
#include "platform/window/EditControl.h"

namespace korvane {

class CInstEditML;

class CWndEditML : public CEdit {
public:
    // The window style: child, multi-line, scrolling automatically both ways.
    static constexpr std::uint32_t kStyle = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    static constexpr int kControlId = 1;

    explicit CWndEditML(CInstEditML* owner) : m_owner(owner) {}
    ~CWndEditML() override { DestroyWindow(); }

    const char* GetRuntimeClassName() const override { return "CWndEditML"; }

    // Sets the text without reporting it to the owner.
    void SetTextUnreported(const std::string& text);

protected:
    void OnTextChanged() override;
    bool OnEraseBkgnd() override { return true; }

private:
    CInstEditML* m_owner;
    bool m_settingText = false;
};

} // namespace korvane
