// The save record's classes as the game declares them, and a small driver around .NET's own
// BinaryFormatter (Mono's): "write DIR" writes one save file per fixture record, "dump FILE"
// reads a save file and prints the record as JSON in the same form as `cubehoard-tool save dump`.
// Build: mcs -out:Assembly-CSharp.exe SaveFixtures.cs (the game's types live in "Assembly-CSharp").
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class GameSave
{
    public int hrl = 101;
    public int exp = 0;
    public string acs = "astro1";
    public string ass = "ship1";
    public List<Level> le = new List<Level>();
    public List<ObjectiveStruct> Objs = new List<ObjectiveStruct>();
    public List<string> ObjsCom = new List<string>();
    public List<string> iul = new List<string> { "astro1", "ship1" };
    public string playerId = "";
    public bool completedObjectivesSynced = true;
    public bool collectionExpSynced = true;
    public bool shipSkinSynced = true;
    public bool charSkinSynced = true;
    public bool highestLevelSynced = true;
    public bool objectivesSynced = true;
    public bool unlocksSynced = true;
}

[Serializable]
public class Level
{
    public int levelId;
    public int score;
    public bool syncedStat;
    public bool syncedData;
    public LevelData levelData;
}

[Serializable]
public struct LevelData
{
    public List<bool> objectives;
}

[Serializable]
public struct ObjectiveStruct
{
    public int key;
    public int currentValue;
}

public static class SaveFixtures
{
    // The same record is built by the C++ tests (FullRecord in MonoInteropTest.cpp).
    static GameSave Full()
    {
        var s = new GameSave();
        s.hrl = 1234;
        s.exp = -77;
        s.acs = "astro7";
        s.ass = "ship3";
        for (int i = 0; i < 100; ++i) {
            var l = new Level();
            l.levelId = 101 + (i / 10) * 100 + i % 10;
            l.score = i % 4 == 0 ? 0 : -(i * 1000 + i % 60);
            l.syncedStat = i % 2 == 0;
            l.syncedData = i % 3 == 0;
            if (i % 7 != 0) {
                l.levelData.objectives = new List<bool>();
                for (int k = 0; k < i % 5; ++k)
                    l.levelData.objectives.Add((i + k) % 2 == 0);
            }
            s.le.Add(l);
        }
        for (int i = 0; i < 10; ++i)
            s.Objs.Add(new ObjectiveStruct { key = i, currentValue = i * i * 37 });
        for (int i = 0; i < 20; ++i)
            s.ObjsCom.Add("objective-" + i);
        s.ObjsCom.Add(new string('x', 130));
        s.ObjsCom.Add(new string('y', 20000));
        for (int i = 0; i < 30; ++i)
            s.iul.Add(i % 2 == 0 ? "astro" + i : "ship" + i);
        s.playerId = "player-\u00fcn\u00efcode-\u2713";
        s.completedObjectivesSynced = false;
        s.shipSkinSynced = false;
        s.unlocksSynced = false;
        return s;
    }

    static GameSave Nulls()
    {
        var s = new GameSave();
        s.acs = null;
        s.ass = null;
        s.playerId = null;
        s.Objs = null;
        s.ObjsCom = null;
        var a = new Level { levelId = 101, score = -3004 };
        var b = new Level { levelId = 102, score = 0 };
        b.levelData.objectives = new List<bool> { true, false };
        s.le.Add(a);
        s.le.Add(null);
        s.le.Add(b);
        s.iul = new List<string>(1000);
        s.iul.Add("astro1");
        for (int i = 0; i < 300; ++i)
            s.iul.Add(null);
        s.iul.Add("ship1");
        return s;
    }

    static GameSave Empty()
    {
        var s = new GameSave();
        s.iul = new List<string>();
        s.le = new List<Level>();
        s.le.Add(new Level { levelId = 201, levelData = new LevelData { objectives = new List<bool>() } });
        return s;
    }

    static void Write(string path, GameSave s, FormatterTypeStyle style)
    {
        var f = new BinaryFormatter();
        f.TypeFormat = style;
        using (var stream = File.Create(path))
            f.Serialize(stream, s);
    }

    static string Str(string s)
    {
        if (s == null)
            return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"') b.Append("\\\"");
            else if (c == '\\') b.Append("\\\\");
            else if (c < 0x20) b.AppendFormat("\\u{0:x4}", (int)c);
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static string Strings(List<string> list)
    {
        if (list == null)
            return "null";
        var parts = new List<string>();
        foreach (var s in list)
            parts.Add(Str(s));
        return "[" + string.Join(",", parts) + "]";
    }

    static string B(bool b) { return b ? "true" : "false"; }

    static string Json(GameSave s)
    {
        var b = new StringBuilder("{");
        b.Append("\"hrl\":" + s.hrl + ",\"exp\":" + s.exp + ",\"acs\":" + Str(s.acs) + ",\"ass\":" + Str(s.ass));
        if (s.le == null) {
            b.Append(",\"le\":null");
        } else {
            var levels = new List<string>();
            foreach (var l in s.le) {
                if (l == null) { levels.Add("null"); continue; }
                string objectives = "null";
                if (l.levelData.objectives != null) {
                    var flags = new List<string>();
                    foreach (var f in l.levelData.objectives)
                        flags.Add(B(f));
                    objectives = "[" + string.Join(",", flags) + "]";
                }
                levels.Add("{\"levelId\":" + l.levelId + ",\"score\":" + l.score + ",\"syncedStat\":" + B(l.syncedStat) +
                    ",\"syncedData\":" + B(l.syncedData) + ",\"levelData\":{\"objectives\":" + objectives + "}}");
            }
            b.Append(",\"le\":[" + string.Join(",", levels) + "]");
        }
        if (s.Objs == null) {
            b.Append(",\"Objs\":null");
        } else {
            var objs = new List<string>();
            foreach (var o in s.Objs)
                objs.Add("{\"key\":" + o.key + ",\"currentValue\":" + o.currentValue + "}");
            b.Append(",\"Objs\":[" + string.Join(",", objs) + "]");
        }
        b.Append(",\"ObjsCom\":" + Strings(s.ObjsCom) + ",\"iul\":" + Strings(s.iul) + ",\"playerId\":" + Str(s.playerId));
        b.Append(",\"completedObjectivesSynced\":" + B(s.completedObjectivesSynced));
        b.Append(",\"collectionExpSynced\":" + B(s.collectionExpSynced));
        b.Append(",\"shipSkinSynced\":" + B(s.shipSkinSynced));
        b.Append(",\"charSkinSynced\":" + B(s.charSkinSynced));
        b.Append(",\"highestLevelSynced\":" + B(s.highestLevelSynced));
        b.Append(",\"objectivesSynced\":" + B(s.objectivesSynced));
        b.Append(",\"unlocksSynced\":" + B(s.unlocksSynced));
        return b.Append("}").ToString();
    }

    public static int Main(string[] args)
    {
        // Our files name the library "Assembly-CSharp, Version=0.0.0.0, ...": that is this program.
        AppDomain.CurrentDomain.AssemblyResolve += (sender, e) =>
            e.Name.StartsWith("Assembly-CSharp,") ? Assembly.GetExecutingAssembly() : null;
        if (args.Length == 2 && args[0] == "write") {
            string dir = args[1];
            Write(Path.Combine(dir, "fresh.zaru"), new GameSave(), FormatterTypeStyle.TypesAlways);
            Write(Path.Combine(dir, "full.zaru"), Full(), FormatterTypeStyle.TypesAlways);
            Write(Path.Combine(dir, "nulls.zaru"), Nulls(), FormatterTypeStyle.TypesAlways);
            Write(Path.Combine(dir, "empty.zaru"), Empty(), FormatterTypeStyle.TypesAlways);
            Write(Path.Combine(dir, "untyped.zaru"), Full(), FormatterTypeStyle.TypesWhenNeeded);
            Write(Path.Combine(dir, "xsd.zaru"), Full(), FormatterTypeStyle.XsdString | FormatterTypeStyle.TypesWhenNeeded);
            return 0;
        }
        if (args.Length == 2 && args[0] == "dump") {
            try {
                using (var stream = File.OpenRead(args[1])) {
                    object o = new BinaryFormatter().Deserialize(stream);
                    var s = o as GameSave;
                    if (s == null) {
                        Console.Error.WriteLine("root is " + o.GetType());
                        return 1;
                    }
                    var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                    stdout.WriteLine(Json(s));
                    stdout.Flush();
                }
            } catch (Exception e) {
                Console.Error.WriteLine(e.GetType() + ": " + e.Message);
                return 1;
            }
            return 0;
        }
        Console.Error.WriteLine("usage: Assembly-CSharp.exe write DIR | dump FILE");
        return 2;
    }
}
