// What the view-file benchmarks share: a generated view of the sample mixer's objects, and the
// raw bytes of a file for the reference times.
#pragma once
#include <memory>
#include <string>
#include <vector>

class QvView;

// Copies of the mixer sample's objects (algorithms with pins, wires, controls, labels), each
// copy moved along, until the view holds `count` objects.
std::unique_ptr<QvView> GenerateBenchView(int count);

// The whole file in one read; empty when it cannot be read.
std::vector<char> ReadFileBytes(const std::string &path);
