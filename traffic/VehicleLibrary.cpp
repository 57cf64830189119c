// The reference point of every vehicle here is the centre of its wheels'
// group (of its footprint, where it has one); dx runs along the lane, dy
// across it. Wheel loads are half an axle's.
#include "traffic/VehicleLibrary.h"

#include "model/ExtensionStatement.h"

namespace lorvana {

namespace {

// An axle of two wheels `gauge` apart at dx, carrying `axle` in all.
void AddAxle(VehicleLayout& layout, double dx, double gauge, double axle) {
  layout.Wheels.push_back({dx, -gauge / 2, axle / 2});
  layout.Wheels.push_back({dx, gauge / 2, axle / 2});
}

// NBR 7188:2013, 5.1: TB-450, a vehicle of 450 kN on 6 wheels of 75 kN,
// 3 axles 1.5 m apart, wheels 2.0 m apart across, occupying 3 m × 6 m
// (18 m²), surrounded by p = 5 kN/m². TB-240, for the roads the standard
// allows it on: 240 kN on 3 axles of 80 kN, the same geometry,
// p = 4 kN/m².
Vehicle BrazilianVehicle(const char* name, double axle, double surround) {
  Vehicle v;
  v.Name = name;
  v.Surround = surround;
  VehicleLayout layout;
  for (double dx : {-1.5, 0.0, 1.5}) AddAxle(layout, dx, 2.0, axle);
  layout.FootprintLength = 6;
  layout.FootprintWidth = 3;
  v.Layouts.push_back(layout);
  return v;
}

// AASHTO LRFD 3.6.1.2: HL-93, the design truck (35, 145, 145 kN; 4.3 m,
// then 4.3 to 9.0 m, the spacing that does most harm; gauge 1.8 m) or the
// design tandem (2 × 110 kN, 1.2 m apart, gauge 1.8 m), whichever does
// more, with the design lane load of 9.3 kN/m spread over 3 m (3.1 kN/m²),
// under the vehicle too: it has no footprint. The rear spacing goes from
// 4.3 to 9.0 m by 0.1 m, each a layout of its own.
Vehicle Hl93() {
  Vehicle v;
  v.Name = "HL-93";
  v.Surround = 9.3 / NominalLaneWidth;
  for (int tenths = 43; tenths <= 90; ++tenths) {
    const double rear = tenths / 10.0;
    VehicleLayout truck;
    truck.Name = "truck " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " m";
    AddAxle(truck, 4.3, 1.8, 35);
    AddAxle(truck, 0, 1.8, 145);
    AddAxle(truck, -rear, 1.8, 145);
    v.Layouts.push_back(truck);
  }
  VehicleLayout tandem;
  tandem.Name = "tandem";
  AddAxle(tandem, 0.6, 1.8, 110);
  AddAxle(tandem, -0.6, 1.8, 110);
  v.Layouts.push_back(tandem);
  return v;
}

// EN 1991-2, 4.3.2 (Load Model 1, αQ = αq = 1): in each notional lane of
// 3 m a tandem of 2 axles 1.2 m apart, wheels 2.0 m apart, with axle loads
// of 300, 200 and 100 kN in lanes 1, 2 and 3, and a uniform 9 kN/m² in
// lane 1, 2.5 kN/m² in the others; the uniform load acts under the tandem
// too. LM1 is lane 1's; LM1-2 and LM1-3 the others', for the lanes the
// user numbers by where they do most harm.
Vehicle Lm1(const char* name, double axle, double uniform) {
  Vehicle v;
  v.Name = name;
  v.Surround = uniform;
  VehicleLayout tandem;
  AddAxle(tandem, 0.6, 2.0, axle);
  AddAxle(tandem, -0.6, 2.0, axle);
  v.Layouts.push_back(tandem);
  return v;
}

std::vector<Vehicle> Library() {
  return {BrazilianVehicle("TB-450", 150, 5), BrazilianVehicle("TB-240", 80, 4), Hl93(),
          Lm1("LM1", 300, 9), Lm1("LM1-2", 200, 2.5), Lm1("LM1-3", 100, 2.5)};
}

}  // namespace

std::optional<Vehicle> LibraryVehicle(std::string_view name) {
  const std::string wanted = Upper(name);
  for (Vehicle& v : Library()) {
    if (Upper(v.Name) == wanted) return std::move(v);
  }
  return std::nullopt;
}

std::vector<std::string> LibraryVehicleNames() {
  std::vector<std::string> names;
  for (const Vehicle& v : Library()) names.push_back(v.Name);
  return names;
}

}  // namespace lorvana
