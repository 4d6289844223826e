// tools/stream-conv/main.cpp
int main() { return 0; }
