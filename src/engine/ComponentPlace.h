#pragma once
// Where a component stands in its module: the relink operations act only while a component is still the entry at
// its own index of its parent's component array (not while it is being moved out or replaced).
namespace korvane {

class CInstCustom;

bool StandsAtOwnIndex(CInstCustom& component);

} // namespace korvane
