// Placeholder entry point until the command line and terminal land.
int main() { return 0; }
