// Entry point of the server executable.
int main() { return 0; }
