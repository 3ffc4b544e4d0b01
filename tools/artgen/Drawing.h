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

// Random placement of copies: position in an area, angle and scale within ranges.
struct Scatter {
    uint32_t seed = 1;
    float x = 0, y = 0, w = 0, h = 0;
    float angle0 = 0, angle1 = 0;
    float scale0 = 1, scale1 = 1;
};

struct Item {
    enum class Kind { Shape, Use, Layer, Repeat, Scatter };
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
    // Layer, Repeat and Scatter
    std::vector<Item> children;
    int count = 1;
    Scatter scatter;
    // A layer made by `cell`: children are clipped to this rectangle of the parent.
    bool clip = false;
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

struct Drawing {
    int width = 0, height = 0;
    int frames = 1;
    enum class Sheet { None, Vertical, Horizontal } sheet = Sheet::None;
    std::vector<std::string> outputs;
    std::optional<artlib::FileFormat> format;
    artlib::Color background;
    bool tile = false; // shapes wrap around the edges, so the picture tiles seamlessly
    std::map<std::string, std::vector<Item>> groups;
    std::vector<Item> common; // drawn in every frame, first
    std::vector<Item> matte;  // when present, its alpha becomes the picture's alpha
    std::vector<std::vector<Item>> frameItems; // one list per `frame` block
};

} // namespace artgen
