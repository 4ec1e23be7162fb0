// A plain C++ program: the standard library loaded and used once.
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return args.size() == size_t(argc) ? 0 : 1;
}
