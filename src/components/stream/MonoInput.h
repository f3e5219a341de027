#pragma once
// What the components with a Mono input share: on a relink they ask the sources linked to their first input to
// take the Mono kind, with a new wave each time.
namespace korvane {

class CInstCustom;

void AskFirstInputForMono(CInstCustom& component);

} // namespace korvane
