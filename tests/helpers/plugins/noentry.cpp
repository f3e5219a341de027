// A library without a plug-in entry.
extern "C" __attribute__((visibility("default"))) int FixtureNothing()
{
    return 0;
}
