#include <cstdio>

int main()
{
    std::puts("Pixel World: the program shell is not built yet; only the libraries and their tests exist.");
    return 0;
}
