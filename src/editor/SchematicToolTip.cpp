/*
 * Forwards the owner's messages and each hint's text, rectangle and timings to one hint window,
 * created on first use.
 */
#include "editor/SchematicToolTip.h"

namespace korvane {

void SchematicToolTip::CreateFor()
{
    m_toolTip.Create(m_ownerWnd);
}

void SchematicToolTip::EnsureCreated()
{
    if (m_toolTip.IsCreated())
        return;
    m_toolTip.Create(m_ownerWnd);
    // Stays inactive so that relayed messages alone bring up no hint before ShowTip.
    m_toolTip.Activate(false);
}

void SchematicToolTip::Relay(const MSG* message)
{
    EnsureCreated();
    m_toolTip.RelayEvent(message);
}

void SchematicToolTip::ShowTip(const std::string& text, const RECT& rect)
{
    EnsureCreated();
    m_toolTip.m_text = text;
    m_toolTip.SplitLines();
    m_toolTip.m_toolRect = rect;
    m_toolTip.m_delay = m_delay;
    m_toolTip.m_displayTime = m_displayTime;
    // Activated last, once the text, rectangle and timings are set.
    m_toolTip.Activate(true);
}

void SchematicToolTip::Hide(bool on)
{
    m_toolTip.Activate(on);
}

void SchematicToolTip::DestroyTip()
{
    m_toolTip.DestroyWindow();
}

} // namespace korvane
