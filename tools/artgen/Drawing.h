// The parsed form of a vector drawing (.vec): header settings, reusable groups and frames.
#pragma once

#include "Canvas.h"
#include "Geometry.h"
#include "ImageIO.h"
#include "Raster.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace artgen {

// How one item is placed and composited.
struct Placement {
    artlib::Affine transform;
    float opacity = 1;
    artlib::Blend blend = artlib::Blend::Over;
    float blur = 0;
    // Whether the item must be drawn on its own layer and composited afterwards.
    bool needsLayer() const { return opacity < 1 || blur > 0 || blend != artlib::Blend::Over; }
};

struct Outline {
    artlib::Color color;
    float width = 0;
    bool under = false; // drawn beneath the fill, so only its outer half shows
};

struct Glow {
    artlib::Color color;
    float radius = 0;
    float strength = 1;
};

struct Item {
    enum class Kind { Shape, Use, Layer, Repeat };
    Kind kind = Kind::Shape;
    int line = 0;
    Placement place;
    // Shape
    artlib::Path path;
    std::optional<artlib::Paint> fill;
    std::vector<Outline> outlines;
    std::optional<Glow> glow;
    // Use
    std::string group;
    // Layer and Repeat
    std::vector<Item> children;
    int count = 1;
};

struct Drawing {
    int width = 0, height = 0;
    int frames = 1;
    enum class Sheet { None, Vertical, Horizontal } sheet = Sheet::None;
    std::vector<std::string> outputs;
    std::optional<artlib::FileFormat> format;
    artlib::Color background;
    std::map<std::string, std::vector<Item>> groups;
    std::vector<Item> common;                  // drawn in every frame, first
    std::vector<std::vector<Item>> frameItems; // one list per `frame` block
};

} // namespace artgen
