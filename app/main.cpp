#include <cstdio>
int main() { std::puts("pellarix"); return 0; }
