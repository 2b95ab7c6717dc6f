// Prints processor 0's vendor and name and the processor count, through the
// installed library only.
#include <cpu/diVir40.h>

#include <iostream>

int main() {
  const auto processor = divir::GlobalCpu().Processors(0);
  std::cout << "vendor: " << processor->Vendor()->Name() << "\n"
            << "name: " << processor->Name()->AsString() << "\n"
            << "processors: " << divir::GlobalCpu().ProcessorCount()->Count()->Value() << "\n";
  return processor->Vendor()->Name().empty() ? 1 : 0;
}
