// Keeps each library target valid even while its folders hold no sources yet.
namespace pixelworld_build {
int libraryStub()
{
    return 0;
}
} // namespace pixelworld_build
