// The program part of the stand-alone files that the start-up tests build: any program
// will do, since the player reads only what follows it.
int main() {
  return 0;
}
