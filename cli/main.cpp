// tlm: the command-line face of the renaming and analysis library.
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--version") {
    std::cout << "tlm 1.01\n";
    return 0;
  }
  std::cout << "usage: tlm COMMAND ...\n";
  return 0;
}
