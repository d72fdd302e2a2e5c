// The room's furniture: the 18 models of the room table as skinned .rtm files and the shader
// file "/qx/shaders/scene.ash" with one shader per material, under the run folder given.
#include "meshbuilder.h"
#include "shaderscript.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kShaderSet = "/qx/shaders/scene.ash";

struct Item
{
    const char* file;
    // Where the room places the model; points are given in room coordinates. Models that
    // their own code places (or that the room draws more than once) are built about the
    // origin.
    MeshPoint position;
    f32 angle;
    f32 scale;
    // Drawn through the default shader, which culls: both windings.
    bool bothWindings;
    std::function<void(MeshBuilder&)> build;
};

void Tv(MeshBuilder& m)
{
    m.SetMaterial("tvcase");
    m.Box({-300, 150, 0}, {200, 450, 380});
}

void Screen(MeshBuilder& m)
{
    // In front of the television's face, looking down -y towards the desk; u runs left to
    // right as seen from the desk.
    m.SetMaterial("tvscreen");
    m.Quad({-260, 148, 40}, {160, 148, 40}, {160, 148, 340}, {-260, 148, 340});
}

void Console(MeshBuilder& m)
{
    m.SetMaterial("console");
    m.Box({-200, -350, 0}, {100, -150, 60});
    m.Box({-110, -280, 60}, {10, -220, 80});
}

void Joystick(MeshBuilder& m)
{
    m.SetMaterial("joystick");
    m.Box({-40, -40, 0}, {40, 40, 30});
    m.Cylinder({0, 0, 30}, 8, 90, 12, true);
    m.Box({20, -30, 30}, {34, -16, 38});
}

void Desk(MeshBuilder& m)
{
    m.SetMaterial("desk");
    m.Box({-1300, -650, -40}, {1200, 480, 0});
    const f32 legs[4][2] = {{-1260, -610}, {1120, -610}, {-1260, 400}, {1120, 400}};
    for (const auto& leg : legs)
        m.Box({leg[0], leg[1], -1100}, {leg[0] + 60, leg[1] + 60, -40});
}

void Notebook(MeshBuilder& m)
{
    m.SetMaterial("notebook");
    m.Box({-900, 440, 700}, {-700, 500, 800});
}

void Rack(MeshBuilder& m)
{
    m.SetMaterial("rack");
    m.Cylinder({-700, 100, 0}, 120, 10, 6, true);
    m.Cylinder({-700, 100, 10}, 20, 330, 12, false);
    m.Cylinder({-700, 100, 340}, 120, 10, 6, true);
}

void Radio(MeshBuilder& m)
{
    // One picture, the tuner face, over every face. The room stands the volume knobs on a
    // base 255 above the radio's origin, their lanes 5, 42 and 79 across and the volumes 0 to
    // 100 from 5 to 105 along: the top lies just below them, and the box is placed so that
    // the lanes fall on the grooves of the picture.
    m.SetMaterial("radio");
    m.Box({-135, -14, 0}, {121, 149, 254});
}

void Cartridge(MeshBuilder& m)
{
    // 124 units high at the rack's scale of 0.25 fits its 31-unit shelf step.
    m.SetMaterial("cart");
    m.Box({-80, -15, 0}, {80, 15, 120});
}

void Phone(MeshBuilder& m)
{
    m.SetMaterial("phone");
    m.Box({-880, -370, 0}, {-720, -230, 50});
    m.Box({-870, -350, 50}, {-730, -310, 80});
}

void Poster(MeshBuilder& m)
{
    // On the side wall, facing into the room.
    m.SetMaterial("poster");
    m.Quad({1890, 400, 300}, {1890, -200, 300}, {1890, -200, 900}, {1890, 400, 900});
}

void TvIcon(MeshBuilder& m)
{
    m.SetMaterial("tvicon");
    m.Box({-40, -30, 0}, {40, 30, 60});
}

void GameBox(MeshBuilder& m)
{
    // The two box pictures go on the first two materials.
    m.SetMaterial("boxfront");
    m.Quad({-60, -12, -80}, {60, -12, -80}, {60, -12, 80}, {-60, -12, 80});
    m.SetMaterial("boxback");
    m.Quad({60, 12, -80}, {-60, 12, -80}, {-60, 12, 80}, {60, 12, 80});
    m.SetMaterial("boxside");
    m.Quad({60, -12, -80}, {60, 12, -80}, {60, 12, 80}, {60, -12, 80});
    m.Quad({-60, 12, -80}, {-60, -12, -80}, {-60, -12, 80}, {-60, 12, 80});
    m.Quad({-60, -12, 80}, {60, -12, 80}, {60, 12, 80}, {-60, 12, 80});
    m.Quad({-60, 12, -80}, {60, 12, -80}, {60, -12, -80}, {-60, -12, -80});
}

void RabbitEars(MeshBuilder& m)
{
    m.SetMaterial("antenna");
    m.Box({-170, 280, 380}, {-30, 320, 400});
    m.Cylinder({-150, 300, 400}, 4, 200, 6, true);
    m.Cylinder({-50, 300, 400}, 4, 200, 6, true);
}

void SodaCan(MeshBuilder& m)
{
    m.SetMaterial("sodacan");
    m.Cylinder({340, -370, 0}, 25, 90, 16, true);
}

void Credits(MeshBuilder& m)
{
    m.SetMaterial("credits");
    m.Box({-620, -360, 0}, {-480, -350, 100});
}

void Slider(MeshBuilder& m)
{
    m.SetMaterial("knob");
    m.Cylinder({0, 0, 0}, 10, 20, 12, true);
}

void WasteBin(MeshBuilder& m)
{
    m.SetMaterial("bin");
    m.Cylinder({1300, -250, -1100}, 120, 300, 16, true);
}

const MeshPoint kOrigin{0, 0, 0};

const std::vector<Item>& Items()
{
    static const std::vector<Item> items = {
        {"tv", {-50, 300, 0}, 0, 1, false, Tv},
        {"screen", {-50, 300, 0}, 0, 1, false, Screen},
        {"console", {-50, -250, 0}, 0, 1, false, Console},
        {"joystick", kOrigin, 0, 1, false, Joystick},
        {"desk", {-560, -190, 310}, 0, 0.25f, false, Desk},
        {"notebook", {-800, 490, 750}, 0, 1, false, Notebook},
        {"rack", {-700, 100, 0}, 0, 1, false, Rack},
        {"radio", kOrigin, 0, 1, true, Radio},
        {"cart", kOrigin, 0, 1, true, Cartridge},
        {"phone", {-800, -300, 0}, 0.3f, 1, false, Phone},
        {"poster", {1890, 100, 600}, -1.57f, 0.2f, false, Poster},
        {"tvicon", kOrigin, 0, 1, false, TvIcon},
        {"box", kOrigin, 0, 1, false, GameBox},
        {"rabitear", {-100, 260, 540}, 0, 1, false, RabbitEars},
        {"sodacan", {340, -370, 0}, 0, 1, false, SodaCan},
        {"credits", {-550, -350, 0}, -0.5f, 0.95f, false, Credits},
        {"slider", kOrigin, 0, 1, false, Slider},
        {"wb", {1300, -250, -950}, 0, 0.5f, false, WasteBin},
    };
    return items;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-room <run folder>\n");
        return 2;
    }
    const std::string run = argv[1];
    std::set<std::string> materials;
    for (const Item& item : Items())
    {
        MeshBuilder mesh;
        mesh.SetFrame(item.position, item.angle, item.scale);
        mesh.SetBothWindings(item.bothWindings);
        item.build(mesh);
        const std::string path = run + "/qx/models/" + item.file + ".rtm";
        if (!mesh.Save(path, kShaderSet))
        {
            std::fprintf(stderr, "make-room: cannot write %s\n", path.c_str());
            return 1;
        }
        materials.insert(mesh.Materials().begin(), mesh.Materials().end());
    }
    // Shaders keep the default sort, which shares a bit with the room's shader mask.
    ShaderScript script;
    for (const std::string& material : materials)
        script.Add(material, {ShaderScript::Textured("/qx/textures/" + material)});
    const std::string path = run + "/qx/shaders/scene.ash";
    if (!script.Save(path))
    {
        std::fprintf(stderr, "make-room: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
