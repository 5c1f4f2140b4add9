int main(int argc, char** argv) {
  (void)argv;
  if (argc < 3) return 666;
  return 0;
}
