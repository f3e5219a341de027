#pragma once
// The one place that sees every component family. A program registers the families with the registry at start,
// before it creates a component.
namespace korvane {

// Registers every family's factory slice with the registry's lookup.
void RegisterComponentFamilies();

} // namespace korvane
