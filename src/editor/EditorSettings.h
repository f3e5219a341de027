#pragma once
// EditorSettings: the process-wide user settings of the design environment and its editor, created on first use
// with their built-in defaults. This far it holds the values the component model reads.
namespace korvane {

class EditorSettings {
public:
    // "Default Zoom": pixels per grid unit of new views and front panels.
    float m_defaultZoom = 8.0f;
};

// The single instance, created by the first call.
EditorSettings& GetEditorSettings();

} // namespace korvane
