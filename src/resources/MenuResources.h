#pragma once
// The program's menu resources, as menu-script texts (see CMenu::LoadMenuText for the form).
namespace korvane {

// The text of the built-in menu with the number, or null.
const char* BuiltInMenuText(int id);

} // namespace korvane
